// Where an entry stands on the host: an open directory and a name in it,
// and the calls that act on such a place without ever following a link at
// its end. Nothing here checks a name and then uses it by name.
#pragma once

#include <sys/stat.h>
#include <time.h>
#include <sys/types.h>

#include <functional>
#include <string>

#include "host/fd.h"

namespace host {

// A directory or file as the host knows it, whatever its names.
struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const Identity&) const = default;
};
inline Identity IdentityOf(const struct stat& info) { return {info.st_dev, info.st_ino}; }
// The identity of an open file or directory; false when it cannot be read.
bool IdentityOfFd(int fd, Identity& identity);

// The open directory that holds an entry and the entry's host name there.
// An empty name stands for the directory itself (a root, or a link that
// points at a directory by "." or "..").
struct Place {
  Fd dir;
  std::string name;
};

// A second handle on the same place.
Place CopyPlace(const Place& place);

// The directory above an open directory, as O_PATH.
Fd OpenParent(int dirFd);

// Walks up from an open directory by "..", calling visit with each
// directory on the way (an O_PATH handle and its identity), the directory
// itself first, until visit returns false or the host's root has been
// visited. False when a directory on the way cannot be opened, or the walk
// goes deeper than any tree does.
bool WalkUp(int dirFd, const std::function<bool(int dirFd, const Identity& identity)>& visit);

// When the host made what a place holds (never through a link at its end),
// where the file system keeps it; zero where it does not. With the
// identity it tells a new file or directory from a removed one whose
// number it took.
struct timespec BirthOf(const Place& place);

// Whether an open directory is the directory of the identity given or lies
// below it, walking up by "..".
bool IsAtOrBelow(int dirFd, const Identity& top);

// Opens what a place holds, never through a link at its end: openat(2) on
// the place's directory with O_NOFOLLOW and O_CLOEXEC added.
int OpenAt(int dirFd, const std::string& name, int flags, mode_t mode = 0);
inline int OpenPlace(const Place& place, int flags, mode_t mode = 0) {
  return OpenAt(place.dir.Get(), place.name, flags, mode);
}

// The stat of what a place holds, never through a link at its end.
bool StatPlace(const Place& place, struct stat& info);

// "/proc/self/fd/N/NAME": a path for the few calls that have no form on an
// open directory (the extended attribute calls). It starts at the open
// directory itself, so it leads where the handle does; used with the l*
// calls, it never follows a link at its end either.
std::string AnchoredPath(int dirFd, const std::string& name);
inline std::string AnchoredPath(const Place& place) { return AnchoredPath(place.dir.Get(), place.name); }

// Removes a directory named in an open directory with everything in it,
// never following a link; what cannot be removed stays. For the program's
// own scratch and state directories only.
void RemoveTreeAt(int dirFd, const std::string& name);

}  // namespace host
