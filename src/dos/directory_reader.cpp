// The read-only directory view for a walk on another thread.
#include "dos/directory_reader.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>

#include <algorithm>

#include "dos/directory_snapshot.h"
#include "dos/dos_attributes.h"
#include "dos/dos_names.h"
#include "dos/dos_path.h"
#include "dos/dos_state.h"
#include "drives/drive_map.h"
#include "host/place.h"
#include "host/root.h"
#include "host/substitution.h"

namespace dos {
namespace {

// Device and inode of a stat result are all that EntryIdentity compares, so two names of one file
// give equal identities.
EntryIdentity FromHost(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace

DirectoryReader DirectoryReader::DriveRoot(char letter) {
  DirectoryReader reader;
  const drives::Drive& drive = drives::DriveAt(letter - 'A');
  // An unmapped drive, or one without a root handle, gives a reader whose IsOpen is false.
  if (!drive.mapped || !drive.root->handle) return reader;
  // The root is opened again from the drive's handle, so the view keeps an Fd of its own and its
  // own read position.
  auto dir = std::make_shared<host::Fd>(host::SeenDirectory(
      host::Fd(host::OpenAt(drive.root->handle.Get(), "", O_RDONLY | O_DIRECTORY)), O_RDONLY | O_DIRECTORY));
  // Only a handle that opened is kept; a failed open leaves dir_ null.
  if (*dir) reader.dir_ = std::move(dir);
  return reader;
}

bool DirectoryReader::List(std::vector<ReadEntry>& entries) const {
  entries.clear();
  if (!dir_) return false;
  // Copies of a view share its handle and so its read position: a walk
  // lists each directory once, on the thread that walks it.
  std::vector<DirectoryListing::Entry> host;
  detail::ReadEntries(dir_->Get(), host);
  entries.reserve(host.size());
  for (DirectoryListing::Entry& item : host) {
    ReadEntry entry;
    entry.name = std::move(item.dosName);
    entry.hostName = std::move(item.hostName);
    entry.directory = item.directory;
    entry.link = item.link;
    if (item.info) {
      // The identity read with the listing counts as known only for links; other entries are asked
      // through fstatat in Identity.
      entry.linkIdentityKnown = item.link;
      entry.linkIdentity = FromHost(*item.info);
    }
    entries.push_back(std::move(entry));
  }
  return true;
}

bool DirectoryReader::Identity(const ReadEntry& entry, EntryIdentity& identity) const {
  // A link's identity comes from the listing, with no host call.
  if (entry.link) {
    identity = entry.linkIdentity;
    return entry.linkIdentityKnown;
  }
  // Not following links, and refusing a link, means an entry replaced by a link since the listing
  // counts as gone.
  struct stat info {};
  if (!dir_ || fstatat(dir_->Get(), entry.hostName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
      S_ISLNK(info.st_mode))
    return false;
  identity = FromHost(info);
  return true;
}

DirectoryReader DirectoryReader::Subdirectory(const ReadEntry& entry, std::uint8_t& attr,
                                              EntryIdentity& identity, bool& identityKnown) const {
  DirectoryReader sub;
  identityKnown = false;
  // Without a handle there is nothing to open: a bare directory with unknown identity and an
  // invalid reader.
  if (!dir_) {
    attr = kDirectory;
    return sub;
  }
  auto fd = std::make_shared<host::Fd>(host::SeenDirectory(
      host::Fd(host::OpenAt(dir_->Get(), entry.hostName, O_RDONLY | O_DIRECTORY)), O_RDONLY | O_DIRECTORY));
  attr = detail::HostDirectoryAttributes(fd->Get());
  struct stat info {};
  if (*fd && fstat(fd->Get(), &info) == 0) {
    identity = FromHost(info);
    identityKnown = true;
    sub.dir_ = std::move(fd);
  } else {
    // When the open or fstat fails, the identity falls back to a stat of the entry by name.
    identityKnown = Identity(entry, identity);
  }
  return sub;
}

bool SearchableDirectory(const std::string& name, std::size_t dosLength) {
  return dosLength <= detail::kMaxDirectoryForm && !detail::IsDeviceName(name);
}

int SearchThreads() {
  // A configured count is used as given; otherwise, with 8 usable CPUs, the clamp gives 4, and a
  // failed affinity query gives 1.
  if (detail::State().searchThreads > 0) return detail::State().searchThreads;
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (sched_getaffinity(0, sizeof cpus, &cpus) != 0) return 1;
  return std::clamp(CPU_COUNT(&cpus), 1, kMostSearchThreads);
}

}  // namespace dos
