// Moves to a free name.
#include "host/free_name.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/disk_calls.h"

namespace host {

int MoveToFreeName(int fromDir, const std::string& from, int toDir, const std::string& to) {
  if (HostRenameNoReplaceAt(fromDir, from, toDir, to) == 0) return 0;
  // Only errors that mean the flag is unsupported fall back; EEXIST and any other error are
  // returned as they are.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
  if (HostLinkAt(fromDir, from, toDir, to) == 0) {
    // The link has already taken the free name without replacing anything, so the old name is then
    // dropped.
    unlinkat(fromDir, from.c_str(), 0);
    return 0;
  }
  if (errno == EEXIST) return EEXIST;
  struct stat info {};
  // renameat would replace an existing entry, even a link (which is not followed here), so any
  // entry found counts as taken.
  if (fstatat(toDir, to.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  if (HostRenameAt(fromDir, from, toDir, to) != 0) return errno;
  return 0;
}

}  // namespace host
