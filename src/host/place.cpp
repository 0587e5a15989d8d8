// Places on the host and the calls that act on them.
#include "host/place.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace host {
namespace {

// No directory tree is deeper than this; a walk up that does not meet the
// host's root by then is not trusted.
constexpr int kMaxDepth = 4096;

}  // namespace

bool IdentityOfFd(int fd, Identity& identity) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return false;
  identity = IdentityOf(info);
  return true;
}

Place CopyPlace(const Place& place) { return {Duplicate(place.dir.Get()), place.name}; }

Fd OpenParent(int dirFd) { return Fd(openat(dirFd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC)); }

bool WalkUp(int dirFd, const std::function<bool(int dirFd, const Identity& identity)>& visit) {
  Fd current = Duplicate(dirFd);
  Identity here;
  if (!current || !IdentityOfFd(current.Get(), here)) return false;
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    if (!visit(current.Get(), here)) return true;
    Fd parent = OpenParent(current.Get());
    Identity above;
    if (!parent || !IdentityOfFd(parent.Get(), above)) return false;
    if (above == here) return true;  // the host's root
    current = std::move(parent);
    here = above;
  }
  return false;
}

struct timespec BirthOf(const Place& place) {
  struct statx info {};
  const int flags = AT_SYMLINK_NOFOLLOW | (place.name.empty() ? AT_EMPTY_PATH : 0);
  if (statx(place.dir.Get(), place.name.c_str(), flags, STATX_BTIME, &info) != 0 || !(info.stx_mask & STATX_BTIME))
    return {};
  return {static_cast<time_t>(info.stx_btime.tv_sec), static_cast<long>(info.stx_btime.tv_nsec)};
}

bool IsAtOrBelow(int dirFd, const Identity& top) {
  bool found = false;
  WalkUp(dirFd, [&](int, const Identity& identity) { return !(found = identity == top); });
  return found;
}

int OpenAt(int dirFd, const std::string& name, int flags, mode_t mode) {
  return openat(dirFd, name.empty() ? "." : name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

bool StatPlace(const Place& place, struct stat& info) {
  if (place.name.empty()) return fstat(place.dir.Get(), &info) == 0;
  return fstatat(place.dir.Get(), place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
         !S_ISLNK(info.st_mode);
}

std::string AnchoredPath(int dirFd, const std::string& name) {
  std::string path = "/proc/self/fd/" + std::to_string(dirFd);
  if (!name.empty()) path += "/" + name;
  return path;
}

void RemoveTreeAt(int dirFd, const std::string& name) {
  // What is to go needs no guard against its owner, not even one that
  // keeps the owner from reading it.
  if (const Fd path(OpenAt(dirFd, name, O_PATH | O_DIRECTORY)); path)
    chmod(AnchoredPath(path.Get(), "").c_str(), S_IRWXU);
  const Fd fd(OpenAt(dirFd, name, O_RDONLY | O_DIRECTORY));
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

}  // namespace host
