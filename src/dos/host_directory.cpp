// Snapshots of host directories and the lookup of DOS names in them.
#include "dos/host_directory.h"

#include <dirent.h>

#include <algorithm>
#include <map>

#include "dos/directory_search.h"
#include "dos/dos_attributes.h"
#include "dos/dos_names.h"

namespace dos {
namespace {

// A walk over a whole drive keeps the snapshots of the directories it is in;
// a bound keeps the cache small however large the drive is.
constexpr std::size_t kCachedDirectories = 256;

// File systems keep modification times at a granularity of up to 2 seconds
// (FAT), so a change made within that time after a snapshot may leave the
// time as it was. A snapshot of a directory changed that recently is used
// once and then read again.
constexpr long kTimeGranularityNs = 2'000'000'000L;

// Never destroyed: files held in static variables may still close, and
// forget their directory's snapshot, while the program exits.
auto& snapshots = *new std::map<std::string, std::shared_ptr<const DirectoryListing>>;
std::size_t directoryReads = 0;

long long Nanoseconds(const struct timespec& t) {
  return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::shared_ptr<const DirectoryListing> ReadListing(const std::string& hostDir,
                                                    const struct stat& dirInfo) {
  DIR* dir = opendir(hostDir.c_str());
  if (!dir) return nullptr;
  ++directoryReads;
  auto listing = std::make_shared<DirectoryListing>();
  listing->device = dirInfo.st_dev;
  listing->inode = dirInfo.st_ino;
  listing->modified = dirInfo.st_mtim;
  clock_gettime(CLOCK_REALTIME, &listing->readAt);
  while (const dirent* entry = readdir(dir)) {
    const std::string hostName = entry->d_name;
    if (!detail::IsDosName(hostName)) continue;
    const std::string hostPath = detail::JoinHost(hostDir, hostName);
    struct stat info {};
    if (stat(hostPath.c_str(), &info) != 0) continue;  // a dangling link shows as nothing
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) continue;
    DirectoryListing::Entry item;
    item.dosName = detail::UpperName(hostName);
    item.hostName = hostName;
    item.attr = detail::HostAttributes(hostPath, info);
    item.time = detail::PackDosTime(info.st_mtime);
    item.size = static_cast<std::int32_t>(std::min<off_t>(info.st_size, INT32_MAX));
    listing->entries.push_back(std::move(item));
  }
  closedir(dir);
  // DOS shows one entry per name. Where the host holds several spellings of
  // one name, the upper-case spelling wins, else the first in byte order.
  std::sort(listing->entries.begin(), listing->entries.end(), [](const auto& a, const auto& b) {
    if (a.dosName != b.dosName) return a.dosName < b.dosName;
    const bool aUpper = a.hostName == a.dosName, bUpper = b.hostName == b.dosName;
    if (aUpper != bUpper) return aUpper;
    return a.hostName < b.hostName;
  });
  listing->entries.erase(std::unique(listing->entries.begin(), listing->entries.end(),
                                     [](const auto& a, const auto& b) { return a.dosName == b.dosName; }),
                         listing->entries.end());
  return listing;
}

bool Trustworthy(const DirectoryListing& listing) {
  return Nanoseconds(listing.readAt) - Nanoseconds(listing.modified) > kTimeGranularityNs;
}

}  // namespace

std::size_t HostDirectoryReads() { return directoryReads; }

namespace detail {

std::string JoinHost(const std::string& hostDir, const std::string& name) {
  if (!hostDir.empty() && hostDir.back() == '/') return hostDir + name;
  return hostDir + "/" + name;
}

std::shared_ptr<const DirectoryListing> SnapshotOf(const std::string& hostDir) {
  struct stat dirInfo {};
  if (stat(hostDir.c_str(), &dirInfo) != 0 || !S_ISDIR(dirInfo.st_mode)) return nullptr;
  auto found = snapshots.find(hostDir);
  if (found != snapshots.end()) {
    const DirectoryListing& cached = *found->second;
    if (cached.device == dirInfo.st_dev && cached.inode == dirInfo.st_ino &&
        SameTime(cached.modified, dirInfo.st_mtim) && Trustworthy(cached))
      return found->second;
    snapshots.erase(found);
  }
  auto listing = ReadListing(hostDir, dirInfo);
  if (!listing) return nullptr;
  if (snapshots.size() >= kCachedDirectories) snapshots.clear();
  snapshots[hostDir] = listing;
  return listing;
}

void ForgetSnapshot(const std::string& hostDir) { snapshots.erase(hostDir); }

void ForgetAllSnapshots() { snapshots.clear(); }

void ResetDirectoryReads() { directoryReads = 0; }

bool LookupHostName(const std::string& hostDir, const std::string& dosName,
                    std::string& hostName, struct stat& info) {
  if (stat(JoinHost(hostDir, dosName).c_str(), &info) == 0) {
    hostName = dosName;
    return true;
  }
  const auto listing = SnapshotOf(hostDir);
  if (!listing) return false;
  const auto& entries = listing->entries;
  const auto found = std::lower_bound(entries.begin(), entries.end(), dosName,
                                      [](const auto& entry, const std::string& name) {
                                        return entry.dosName < name;
                                      });
  if (found == entries.end() || found->dosName != dosName) return false;
  if (stat(JoinHost(hostDir, found->hostName).c_str(), &info) != 0) return false;
  hostName = found->hostName;
  return true;
}

}  // namespace detail
}  // namespace dos
