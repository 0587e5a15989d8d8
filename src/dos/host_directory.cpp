// Snapshots of host directories and the lookup of DOS names in them.
#include "dos/host_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <unordered_map>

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
auto& snapshots = *new std::unordered_map<std::string, std::shared_ptr<const DirectoryListing>>;
std::size_t directoryReads = 0;
std::size_t layerChanges = 0;

// The subdirectory whose attributes were read last, kept open: a walk asks
// for a subdirectory's attributes and enters it at once, and then reads it
// through the same opening instead of finding it on the host again.
struct OpenedDirectory {
  std::string hostPath;
  int fd = -1;
  std::size_t layerChanges = 0;
};
OpenedDirectory opened;

void CloseOpened() {
  if (opened.fd >= 0) close(opened.fd);
  opened = OpenedDirectory{};
}

int OpenDirectory(const std::string& hostDir) {
  return open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The directory kept open when it is this one and the layer has changed
// nothing since; otherwise the directory opened anew.
int TakeOpened(const std::string& hostDir) {
  if (opened.fd >= 0 && opened.hostPath == hostDir && opened.layerChanges == layerChanges) {
    const int fd = opened.fd;
    opened.fd = -1;
    return fd;
  }
  return OpenDirectory(hostDir);
}

long long Nanoseconds(const struct timespec& t) {
  return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The entry's type as the directory gives it; a link or an unknown type is
// looked at (through the link). Other kinds of entries and dangling links
// show as nothing.
bool TakeEntryType(const std::string& hostDir, const char* name, unsigned char type,
                   DirectoryListing::Entry& item) {
  switch (type) {
    case DT_DIR:
      item.directory = true;
      return true;
    case DT_REG:
      return true;
    case DT_LNK:
    case DT_UNKNOWN: {
      struct stat info {};
      if (stat(detail::JoinHost(hostDir, name).c_str(), &info) != 0) return false;
      if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) return false;
      item.directory = S_ISDIR(info.st_mode);
      item.info = std::make_unique<struct stat>(info);
      return true;
    }
    default:
      return false;
  }
}

// Reads an open directory (fd, which it closes) into a new snapshot, taking
// the host's entries straight as the kernel gives them.
std::shared_ptr<const DirectoryListing> ReadListing(int fd, const std::string& hostDir,
                                                    const struct stat& dirInfo) {
  ++directoryReads;
  auto listing = std::make_shared<DirectoryListing>();
  listing->hostDir = hostDir;
  listing->device = dirInfo.st_dev;
  listing->inode = dirInfo.st_ino;
  listing->modified = dirInfo.st_mtim;
  clock_gettime(CLOCK_REALTIME, &listing->readAt);
  listing->entries.reserve(16);
  alignas(dirent64) char buffer[32768];
  for (;;) {
    const ssize_t got = getdents64(fd, buffer, sizeof buffer);
    if (got <= 0) break;  // the end, or a directory that can no longer be read
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      DirectoryListing::Entry item;
      item.hostName = entry->d_name;
      if (!detail::IsDosName(item.hostName, item.dosName) ||
          !TakeEntryType(hostDir, entry->d_name, entry->d_type, item))
        continue;
      listing->entries.push_back(std::move(item));
    }
  }
  close(fd);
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

void Remember(const std::string& hostDir, std::shared_ptr<const DirectoryListing> listing) {
  if (snapshots.size() >= kCachedDirectories) snapshots.clear();
  snapshots[hostDir] = std::move(listing);
}

// The cached snapshot of a directory whose stat the caller has, when the
// directory has not changed since it was read; otherwise the snapshot is
// dropped and null given.
std::shared_ptr<const DirectoryListing> StillValid(const std::string& hostDir,
                                                   const struct stat& dirInfo) {
  const auto found = snapshots.find(hostDir);
  if (found == snapshots.end()) return nullptr;
  const DirectoryListing& cached = *found->second;
  if (cached.device == dirInfo.st_dev && cached.inode == dirInfo.st_ino &&
      SameTime(cached.modified, dirInfo.st_mtim) && Trustworthy(cached))
    return found->second;
  snapshots.erase(found);
  return nullptr;
}

// The entry's stat, read once.
const struct stat* EntryInfo(const DirectoryListing& listing, const DirectoryListing::Entry& entry) {
  if (!entry.info) {
    struct stat info {};
    if (stat(detail::JoinHost(listing.hostDir, entry.hostName).c_str(), &info) != 0) return nullptr;
    entry.info = std::make_unique<struct stat>(info);
  }
  return entry.info.get();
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
  if (stat(hostDir.c_str(), &dirInfo) != 0) return nullptr;
  return SnapshotOf(hostDir, dirInfo);
}

std::shared_ptr<const DirectoryListing> SnapshotOf(const std::string& hostDir,
                                                   const struct stat& dirInfo) {
  if (!S_ISDIR(dirInfo.st_mode)) return nullptr;
  if (auto cached = StillValid(hostDir, dirInfo)) return cached;
  const int fd = OpenDirectory(hostDir);
  if (fd < 0) return nullptr;
  auto listing = ReadListing(fd, hostDir, dirInfo);
  Remember(hostDir, listing);
  return listing;
}

std::shared_ptr<const DirectoryListing> OpenSnapshot(const std::string& hostDir) {
  const int fd = TakeOpened(hostDir);
  if (fd < 0) return nullptr;
  struct stat dirInfo {};
  if (fstat(fd, &dirInfo) != 0) {
    close(fd);
    return nullptr;
  }
  if (auto cached = StillValid(hostDir, dirInfo)) {
    close(fd);
    return cached;
  }
  auto listing = ReadListing(fd, hostDir, dirInfo);
  Remember(hostDir, listing);
  return listing;
}

void ForgetSnapshot(const std::string& hostDir) {
  ++layerChanges;
  snapshots.erase(hostDir);
}

void ForgetAllSnapshots() {
  ++layerChanges;
  CloseOpened();
  snapshots.clear();
}

std::size_t LayerChanges() { return layerChanges; }

void ResetDirectoryReads() { directoryReads = 0; }

const DirectoryListing::Entry* ListingEntry(const DirectoryListing& listing,
                                            const std::string& dosName) {
  const auto& entries = listing.entries;
  const auto found = std::lower_bound(entries.begin(), entries.end(), dosName,
                                      [](const auto& entry, const std::string& name) {
                                        return entry.dosName < name;
                                      });
  if (found == entries.end() || found->dosName != dosName) return nullptr;
  return &*found;
}

bool LookupHostName(const std::string& hostDir, const std::string& dosName,
                    std::string& hostName, struct stat& info) {
  if (stat(JoinHost(hostDir, dosName).c_str(), &info) == 0) {
    hostName = dosName;
    return true;
  }
  const auto listing = SnapshotOf(hostDir);
  if (!listing) return false;
  const DirectoryListing::Entry* entry = ListingEntry(*listing, dosName);
  if (!entry || stat(JoinHost(hostDir, entry->hostName).c_str(), &info) != 0) return false;
  hostName = entry->hostName;
  return true;
}

std::uint8_t EntryAttr(const DirectoryListing& listing, const DirectoryListing::Entry& entry) {
  if (!entry.attr) {
    const std::string hostPath = JoinHost(listing.hostDir, entry.hostName);
    if (entry.directory) {
      CloseOpened();
      const int fd = OpenDirectory(hostPath);
      entry.attr = HostDirectoryAttributes(hostPath, fd);
      if (fd >= 0) opened = {hostPath, fd, layerChanges};
    } else {
      const struct stat* info = EntryInfo(listing, entry);
      if (!info) return kArchive;
      entry.attr = HostAttributes(hostPath, *info);
    }
  }
  return *entry.attr;
}

std::uint32_t EntryTime(const DirectoryListing& listing, const DirectoryListing::Entry& entry) {
  const struct stat* info = EntryInfo(listing, entry);
  return PackDosTime(info ? info->st_mtime : listing.modified.tv_sec);
}

std::int32_t EntrySize(const DirectoryListing& listing, const DirectoryListing::Entry& entry) {
  if (entry.directory) return 0;
  const struct stat* info = EntryInfo(listing, entry);
  return info ? static_cast<std::int32_t>(std::min<off_t>(info->st_size, INT32_MAX)) : 0;
}

}  // namespace detail
}  // namespace dos
