// Snapshots of host directories and the questions about their entries.
#include "dos/directory_snapshot.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <map>
#include <utility>

#include "dos/file_attr.h"
#include "dos/dos_attributes.h"
#include "dos/dos_names.h"
#include "host/directory_entries.h"
#include "host/root.h"
#include "host/substitution.h"

namespace dos {
namespace {

using host::Fd;
using host::Identity;

// A walk over a whole drive keeps the snapshots of the directories it is in;
// a bound keeps the cache small however large the drive is, and with it the
// directories the layer holds open.
constexpr std::size_t kCachedDirectories = 256;

// File systems keep modification times at a granularity of up to 2 seconds
// (FAT), so a change made within that time after a snapshot may leave the
// time as it was. A snapshot of a directory changed that recently is used
// once and then read again.
constexpr long kTimeGranularityNs = 2'000'000'000L;

using Key = std::pair<dev_t, ino_t>;
Key KeyOf(const Identity& identity) { return {identity.device, identity.inode}; }

// Never destroyed: files held in static variables may still close, and
// forget their directory's snapshot, while the program exits.
auto& snapshots = *new std::map<Key, std::shared_ptr<const DirectoryListing>>;
std::size_t directoryReads = 0;
std::size_t layerChanges = 0;

// The subdirectory whose attributes were read last, kept open: a walk asks
// for a subdirectory's attributes and enters it at once, and then reads it
// through the same opening instead of finding it on the host again.
struct OpenedDirectory {
  Identity parent;
  std::string hostName;
  Fd fd;
  struct stat info {};
  std::size_t layerChanges = 0;
};
auto& opened = *new OpenedDirectory;

void CloseOpened() { opened = OpenedDirectory{}; }

long long Nanoseconds(const struct timespec& t) {
  return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

namespace detail {

void ReadEntries(int dirFd, std::vector<DirectoryListing::Entry>& entries) {
  entries.reserve(16);
  host::ForEachEntry(dirFd, [&](const char* name, unsigned char type) {
    DirectoryListing::Entry item;
    item.hostName = name;
    host::EntryKind kind;
    if (!IsDosName(item.hostName, item.dosName) || !host::TakeEntryKind(dirFd, name, type, kind)) return;
    item.directory = kind.directory;
    item.link = kind.link;
    item.info = std::move(kind.info);
    entries.push_back(std::move(item));
  });
  // DOS shows one entry per name. Where the host holds several spellings of
  // one name, the upper-case spelling wins, else the first in byte order.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    if (a.dosName != b.dosName) return a.dosName < b.dosName;
    const bool aUpper = a.hostName == a.dosName, bUpper = b.hostName == b.dosName;
    if (aUpper != bUpper) return aUpper;
    return a.hostName < b.hostName;
  });
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [](const auto& a, const auto& b) { return a.dosName == b.dosName; }),
                entries.end());
}

}  // namespace detail

namespace {

// Reads an open directory into a new snapshot, which keeps it open, taking
// the host's entries straight as the kernel gives them.
std::shared_ptr<const DirectoryListing> ReadListing(Fd dir, const struct stat& dirInfo) {
  ++directoryReads;
  auto listing = std::make_shared<DirectoryListing>();
  listing->identity = host::IdentityOf(dirInfo);
  listing->modified = dirInfo.st_mtim;
  clock_gettime(CLOCK_REALTIME, &listing->readAt);
  detail::ReadEntries(dir.Get(), listing->entries);
  listing->dir = std::move(dir);
  return listing;
}

bool Trustworthy(const DirectoryListing& listing) {
  return Nanoseconds(listing.readAt) - Nanoseconds(listing.modified) > kTimeGranularityNs;
}

void Remember(std::shared_ptr<const DirectoryListing> listing) {
  if (snapshots.size() >= kCachedDirectories) snapshots.clear();
  snapshots[KeyOf(listing->identity)] = std::move(listing);
}

// The cached snapshot of a directory whose stat the caller has, when the
// directory has not changed since it was read; otherwise the snapshot is
// dropped and null given.
std::shared_ptr<const DirectoryListing> StillValid(const struct stat& dirInfo) {
  const auto found = snapshots.find({dirInfo.st_dev, dirInfo.st_ino});
  if (found == snapshots.end()) return nullptr;
  const DirectoryListing& cached = *found->second;
  if (SameTime(cached.modified, dirInfo.st_mtim) && Trustworthy(cached)) return found->second;
  snapshots.erase(found);
  return nullptr;
}

// The entry's stat, read once. A link's was read with the listing; an entry
// that has become a link since is not followed.
const struct stat* EntryInfo(const DirectoryListing& listing, const DirectoryListing::Entry& entry) {
  if (!entry.info) {
    struct stat info {};
    if (fstatat(listing.dir.Get(), entry.hostName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        S_ISLNK(info.st_mode))
      return nullptr;
    entry.info = std::make_unique<struct stat>(info);
  }
  return entry.info.get();
}

// Opens a subdirectory entry for reading, through its link where it is one.
Fd OpenEntryDirectory(const DirectoryListing& listing, const DirectoryListing::Entry& entry) {
  if (!entry.link)
    return host::SeenDirectory(Fd(host::OpenAt(listing.dir.Get(), entry.hostName, O_RDONLY | O_DIRECTORY)),
                               O_RDONLY | O_DIRECTORY);
  host::Place end;
  struct stat info {};
  if (!host::FollowLink(listing.dir.Get(), entry.hostName, end, info) || !S_ISDIR(info.st_mode)) return Fd();
  return host::SeenDirectory(Fd(host::OpenPlace(end, O_RDONLY | O_DIRECTORY)), O_RDONLY | O_DIRECTORY);
}

}  // namespace

std::size_t HostDirectoryReads() { return directoryReads; }

namespace detail {

std::shared_ptr<const DirectoryListing> ListingAt(int dirFd) {
  struct stat dirInfo {};
  if (fstat(dirFd, &dirInfo) != 0 || !S_ISDIR(dirInfo.st_mode)) return nullptr;
  if (auto cached = StillValid(dirInfo)) return cached;
  Fd dir(openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir) return nullptr;
  auto listing = ReadListing(std::move(dir), dirInfo);
  Remember(listing);
  return listing;
}

std::shared_ptr<const DirectoryListing> ListingOf(Fd dir, const struct stat* known) {
  struct stat dirInfo {};
  if (known) dirInfo = *known;
  else if (!dir || fstat(dir.Get(), &dirInfo) != 0) return nullptr;
  if (!dir || !S_ISDIR(dirInfo.st_mode)) return nullptr;
  if (auto cached = StillValid(dirInfo)) return cached;
  auto listing = ReadListing(std::move(dir), dirInfo);
  Remember(listing);
  return listing;
}

std::shared_ptr<const DirectoryListing> SubdirectoryListing(const DirectoryListing& listing,
                                                            const DirectoryListing::Entry& entry) {
  if (opened.fd && opened.parent == listing.identity && opened.hostName == entry.hostName &&
      opened.layerChanges == layerChanges) {
    Fd fd = std::move(opened.fd);
    const struct stat info = opened.info;
    CloseOpened();
    return ListingOf(std::move(fd), &info);
  }
  return ListingOf(OpenEntryDirectory(listing, entry));
}

void ForgetSnapshot(int dirFd) {
  ++layerChanges;
  struct stat dirInfo {};
  if (fstat(dirFd, &dirInfo) == 0) snapshots.erase({dirInfo.st_dev, dirInfo.st_ino});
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

std::uint8_t EntryAttr(const DirectoryListing& listing, const DirectoryListing::Entry& entry) {
  if (!entry.attr) {
    if (entry.directory) {
      // The directory is opened for its attributes and kept open for the
      // walk that enters it next; its stat, read once here, serves its
      // identity and its snapshot.
      CloseOpened();
      Fd fd = OpenEntryDirectory(listing, entry);
      entry.attr = HostDirectoryAttributes(fd.Get());
      struct stat info {};
      if (fd && fstat(fd.Get(), &info) == 0) {
        entry.info = std::make_unique<struct stat>(info);
        opened = {listing.identity, entry.hostName, std::move(fd), info, layerChanges};
      }
    } else {
      const struct stat* info = EntryInfo(listing, entry);
      if (!info) return kArchive;
      if (entry.link) {
        host::Place end;
        struct stat endInfo {};
        if (!host::FollowLink(listing.dir.Get(), entry.hostName, end, endInfo)) return kArchive;
        entry.attr = HostAttributes(end.dir.Get(), end.name, endInfo);
      } else {
        entry.attr = HostAttributes(listing.dir.Get(), entry.hostName, *info);
      }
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

bool EntryIdentity(const DirectoryListing& listing, const DirectoryListing::Entry& entry,
                   Identity& identity) {
  const struct stat* info = EntryInfo(listing, entry);
  if (!info) return false;
  identity = host::IdentityOf(*info);
  return true;
}

}  // namespace detail
}  // namespace dos
