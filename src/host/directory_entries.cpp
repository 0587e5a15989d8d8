// Directory entries as the kernel gives them.
#include "host/directory_entries.h"

#include <dirent.h>
#include <fcntl.h>

#include "host/place.h"
#include "host/root.h"

namespace host {

void ForEachEntry(int dirFd, const std::function<void(const char* name, unsigned char type)>& visit) {
  alignas(dirent64) char buffer[32768];
  for (;;) {
    const ssize_t got = getdents64(dirFd, buffer, sizeof buffer);
    if (got <= 0) break;  // the end, or a directory that can no longer be read
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      // The offset moves past the record before the skip below, so "continue" cannot revisit the
      // same entry.
      at += entry->d_reclen;
      const char* name = entry->d_name;
      // Only exactly "." and ".." are skipped; a name such as "..a" still reaches visit.
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      visit(name, entry->d_type);
    }
  }
}

bool TakeEntryKind(int dirFd, const char* name, unsigned char type, EntryKind& kind) {
  switch (type) {
    case DT_DIR:
      kind.directory = true;
      return true;
    case DT_REG:
      return true;
    case DT_LNK:
    // A link, or an entry whose file system reports no type, is looked up by stat without
    // following it.
    case DT_UNKNOWN: {
      struct stat info {};
      if (fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
      if (S_ISLNK(info.st_mode)) {
        Place end;
        if (!FollowLink(dirFd, name, end, info)) return false;
        kind.link = true;
      }
      // Whatever is left that is not a regular file or directory, such as a device, socket or
      // fifo, is refused.
      if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) return false;
      kind.directory = S_ISDIR(info.st_mode);
      // Info is filled only on this path; DT_DIR and DT_REG entries leave it null.
      kind.info = std::make_unique<struct stat>(info);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace host
