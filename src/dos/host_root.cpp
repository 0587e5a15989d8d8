// Resolution beneath a drive's handle, and the link rule.
#include "dos/host_root.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "dos/dos_names.h"
#include "dos/dos_state.h"
#include "dos/host_directory.h"
#include "dos/io_result.h"
#include "dos/preview_overlay.h"

namespace dos::detail {
namespace {

// As the kernel does, a chain of links ends after this many.
constexpr int kMaxLinkHops = 40;
// No directory tree is deeper than this; a walk up that does not meet the
// host's root by then is not trusted.
constexpr int kMaxDepth = 4096;

// Set once openat2 has been refused as unknown (an older kernel, or a
// sandbox that forbids it); every later path is then walked.
bool openat2Missing = false;

Fd OpenParent(int dirFd) { return Fd(openat(dirFd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC)); }

bool IdentityOfFd(int fd, HostIdentity& identity) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return false;
  identity = IdentityOf(info);
  return true;
}

// The drive whose root is the identity given; -1 when none is.
int DriveWithRoot(const HostIdentity& identity) {
  for (int number = 0; number < 26; ++number) {
    const DriveEntry& drive = State().drives[number];
    if (drive.mapped && drive.root && drive.device == identity.device && drive.inode == identity.inode)
      return number;
  }
  return -1;
}

// Walks up from an open directory to the nearest drive root at or above it
// (the inner one where drives nest), collecting the identities of the
// directories on the way, the directory itself first. -1 when it lies on no
// drive.
int DriveAbove(int dirFd, std::vector<HostIdentity>& holders) {
  Fd current = Duplicate(dirFd);
  HostIdentity here;
  if (!current || !IdentityOfFd(current.Get(), here)) return -1;
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    holders.push_back(here);
    const int drive = DriveWithRoot(here);
    if (drive >= 0) return drive;
    Fd parent = OpenParent(current.Get());
    HostIdentity above;
    if (!parent || !IdentityOfFd(parent.Get(), above) || above == here) return -1;
    current = std::move(parent);
    here = above;
  }
  return -1;
}

bool StartsWithDirectory(const std::string& path, const std::string& dir) {
  if (dir == "/") return true;
  return path.compare(0, dir.size(), dir) == 0 && (path.size() == dir.size() || path[dir.size()] == '/');
}

std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> components;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) components.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return components;
}

bool FollowLinkHops(int linkDirFd, const std::string& name, HostPlace& end, struct stat& info, int hops) {
  if (hops >= kMaxLinkHops) return false;
  // In a preview a link is followed on the drive as it stands, and what it
  // leads to is then seen as the run sees it.
  const Fd realDir = RealDirectory(linkDirFd);
  const int dirFd = realDir.Get();
  std::vector<HostIdentity> holders;
  const int drive = DriveAbove(dirFd, holders);
  if (drive < 0) return false;
  const DriveEntry& root = State().drives[drive];
  const HostIdentity rootIdentity{root.device, root.inode};

  char buffer[PATH_MAX];
  const ssize_t length = readlinkat(linkDirFd, name.c_str(), buffer, sizeof buffer);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) return false;
  std::string text(buffer, static_cast<std::size_t>(length));

  Fd current;
  if (text[0] == '/') {
    // An absolute link points inside only by the drive's own host path; it
    // is then read from the drive's handle, never from the host's root.
    if (!StartsWithDirectory(text, root.hostRoot)) return false;
    if (root.hostRoot != "/") text.erase(0, root.hostRoot.size());
    current = Duplicate(root.root.Get());
  } else {
    current = Duplicate(dirFd);
  }
  if (!current) return false;

  const std::vector<std::string> components = Components(text);
  bool named = false;
  for (std::size_t i = 0; i < components.size() && !named; ++i) {
    const std::string& component = components[i];
    const bool last = i + 1 == components.size();
    if (component == ".") continue;
    if (component == "..") {
      HostIdentity here;
      if (!IdentityOfFd(current.Get(), here) || here == rootIdentity) return false;
      current = OpenParent(current.Get());
      if (!current) return false;
      continue;
    }
    struct stat step {};
    if (fstatat(current.Get(), component.c_str(), &step, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (S_ISLNK(step.st_mode)) {
      HostPlace inner;
      if (!FollowLinkHops(current.Get(), component, inner, step, hops + 1)) return false;
      if (last) {
        end = std::move(inner);
        info = step;
        named = true;
      } else {
        if (!S_ISDIR(step.st_mode)) return false;
        current = Fd(OpenPlace(inner, O_PATH | O_DIRECTORY));
      }
    } else if (last) {
      end.dir = std::move(current);
      end.name = component;
      info = step;
      named = true;
    } else {
      if (!S_ISDIR(step.st_mode)) return false;
      current = Fd(OpenAt(current.Get(), component, O_PATH | O_DIRECTORY));
    }
    if (!named && !current) return false;
  }
  if (!named) {
    // The link ends at a directory named by "." or "..".
    end.dir = std::move(current);
    end.name.clear();
    if (fstat(end.dir.Get(), &info) != 0) return false;
  }
  // A directory that holds the link would make the drive's tree endless.
  if (S_ISDIR(info.st_mode) &&
      std::find(holders.begin(), holders.end(), IdentityOf(info)) != holders.end())
    return false;
  if (!IsAtOrBelow(end.dir.Get(), rootIdentity)) return false;
  if (!PreviewActive()) return true;
  end.dir = SeenDirectory(std::move(end.dir), O_PATH | O_DIRECTORY);
  if (end.name.empty()) return fstat(end.dir.Get(), &info) == 0;
  return fstatat(end.dir.Get(), end.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISLNK(info.st_mode);
}

// The entry of a host name in an open directory: itself, or where the link
// it is leads.
bool TakeEntry(int dirFd, const std::string& hostName, HostTarget& target) {
  struct stat info {};
  if (fstatat(dirFd, hostName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (S_ISLNK(info.st_mode)) {
    if (!FollowLink(dirFd, hostName, target.linkEnd, info)) return false;
    target.link = true;
  } else {
    target.link = false;
    target.linkEnd = HostPlace{};
  }
  target.place.name = hostName;
  target.info = info;
  return true;
}

// Opens a directory below a drive's root in one call, when every component
// is spelled as DOS spells it and none is a link: the kernel then keeps the
// walk beneath the handle. An invalid Fd sends the caller the long way.
Fd OpenBeneath(int rootFd, const std::vector<std::string>& parts, std::size_t count) {
  // A preview's copies are found only one directory at a time.
  if (openat2Missing || PortableHostCalls() || PreviewActive()) return Fd();
  std::string relative;
  for (std::size_t k = 0; k < count; ++k) relative += (k ? "/" : "") + parts[k];
  struct open_how how {};
  how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  const long fd = syscall(SYS_openat2, rootFd, relative.c_str(), &how, sizeof how);
  if (fd < 0 && (errno == ENOSYS || errno == EPERM)) openat2Missing = true;
  return Fd(fd < 0 ? -1 : static_cast<int>(fd));
}

// The directory that holds the last of the components.
Fd ParentDirectory(int rootFd, const std::vector<std::string>& parts) {
  const std::size_t count = parts.size() - 1;
  Fd dir = SeenDirectory(Duplicate(rootFd), O_PATH | O_DIRECTORY);
  if (count == 0) return dir;
  if (Fd quick = OpenBeneath(rootFd, parts, count)) return quick;
  for (std::size_t k = 0; k < count && dir; ++k) {
    HostTarget step;
    if (!LookupEntry(dir.Get(), parts[k], step) || !S_ISDIR(step.info.st_mode)) return Fd();
    dir = SeenDirectory(Fd(step.link ? OpenPlace(step.linkEnd, O_PATH | O_DIRECTORY)
                                     : OpenAt(dir.Get(), step.place.name, O_PATH | O_DIRECTORY)),
                        O_PATH | O_DIRECTORY);
  }
  return dir;
}

}  // namespace

void Fd::Reset(int fd) {
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
}

Fd Duplicate(int fd) { return Fd(fd < 0 ? -1 : fcntl(fd, F_DUPFD_CLOEXEC, 0)); }

HostPlace CopyPlace(const HostPlace& place) { return {Duplicate(place.dir.Get()), place.name}; }

bool IsAtOrBelow(int dirFd, const HostIdentity& top) {
  Fd current = Duplicate(dirFd);
  HostIdentity here;
  if (!current || !IdentityOfFd(current.Get(), here)) return false;
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    if (here == top) return true;
    Fd parent = OpenParent(current.Get());
    HostIdentity above;
    if (!parent || !IdentityOfFd(parent.Get(), above) || above == here) return false;
    current = std::move(parent);
    here = above;
  }
  return false;
}

int OpenAt(int dirFd, const std::string& name, int flags, mode_t mode) {
  return openat(dirFd, name.empty() ? "." : name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

void RemoveTreeAt(int dirFd, const std::string& name) {
  const Fd fd(OpenAt(dirFd, name, O_RDONLY | O_DIRECTORY));
  // What is to go needs no guard against its owner.
  if (fd) fchmod(fd.Get(), S_IRWXU);
  if (DIR* listing = fd ? fdopendir(Duplicate(fd.Get()).Release()) : nullptr) {
    while (const dirent* entry = readdir(listing)) {
      const std::string child = entry->d_name;
      if (child == "." || child == "..") continue;
      if (unlinkat(fd.Get(), child.c_str(), 0) != 0 && (errno == EISDIR || errno == EPERM))
        RemoveTreeAt(fd.Get(), child);
    }
    closedir(listing);
  }
  unlinkat(dirFd, name.c_str(), AT_REMOVEDIR);
}

bool StatPlace(const HostPlace& place, struct stat& info) {
  if (place.name.empty()) return fstat(place.dir.Get(), &info) == 0;
  return fstatat(place.dir.Get(), place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
         !S_ISLNK(info.st_mode);
}

std::string AnchoredPath(int dirFd, const std::string& name) {
  std::string path = "/proc/self/fd/" + std::to_string(dirFd);
  if (!name.empty()) path += "/" + name;
  return path;
}

Fd OpenDriveRoot(const std::string& hostDir) {
  return Fd(open(hostDir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

int ResolveBeneath(int drive, const std::vector<std::string>& parts, HostTarget& target) {
  target = HostTarget{};
  const DriveEntry& entry = State().drives[drive];
  if (!entry.mapped || !entry.root) return kPathNotFound;
  if (parts.empty()) {
    target.place.dir = SeenDirectory(Duplicate(entry.root.Get()), O_PATH | O_DIRECTORY);
    target.exists = target.place.dir && fstat(target.place.dir.Get(), &target.info) == 0;
    return kIoOk;
  }
  // A device is found in every directory, so a host directory of its name
  // cannot be reached.
  for (std::size_t k = 0; k + 1 < parts.size(); ++k)
    if (IsDeviceName(parts[k])) return kPathNotFound;
  Fd dir = ParentDirectory(entry.root.Get(), parts);
  if (!dir) return kPathNotFound;
  target.exists = LookupEntry(dir.Get(), parts.back(), target);
  if (!target.exists) {
    target.place.name = parts.back();
    target.link = false;
    target.linkEnd = HostPlace{};
  }
  target.place.dir = std::move(dir);
  return kIoOk;
}

bool LookupEntry(int dirFd, const std::string& dosName, HostTarget& target) {
  if (TakeEntry(dirFd, dosName, target)) return true;
  const auto listing = ListingAt(dirFd);
  if (!listing) return false;
  const DirectoryListing::Entry* entry = ListingEntry(*listing, dosName);
  return entry && entry->hostName != dosName && TakeEntry(dirFd, entry->hostName, target);
}

bool FollowLink(int dirFd, const std::string& name, HostPlace& end, struct stat& info) {
  return FollowLinkHops(dirFd, name, end, info, 0);
}

bool PortableHostCalls() { return State().portableHostCalls; }

void SetPortableHostCalls(bool portable) { State().portableHostCalls = portable; }

}  // namespace dos::detail
