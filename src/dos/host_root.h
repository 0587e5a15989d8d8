// Host access beneath a drive's directory handle. Each mapped drive's
// directory is opened once, as a handle; every path is resolved beneath it
// (openat2 with RESOLVE_BENEATH where the kernel has it, else one component
// at a time with O_NOFOLLOW, applying the link rule by hand), and every call
// acts on the handle of the directory that holds the entry. A link swapped
// in after a check therefore never leads a call out of its drive: nothing
// here rebuilds a host path string after a check.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace dos::detail {

// An open file descriptor that closes itself.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Reset(); }
  Fd(Fd&& other) noexcept : fd_(other.Release()) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

  int Get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void Reset(int fd = -1);

 private:
  int fd_ = -1;
};

// A second descriptor of the same open directory or file (close-on-exec).
Fd Duplicate(int fd);

// A directory or file as the host knows it, whatever its names.
struct HostIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const HostIdentity&) const = default;
};
inline HostIdentity IdentityOf(const struct stat& info) { return {info.st_dev, info.st_ino}; }

// Where an entry stands: the open directory that holds it and its host name
// there. An empty name stands for the directory itself (a drive's root, or
// a link that points at a directory by "." or "..").
struct HostPlace {
  Fd dir;
  std::string name;
};

// A second handle on the same place.
HostPlace CopyPlace(const HostPlace& place);

// Whether an open directory is the directory of the identity given or lies
// below it, walking up by "..".
bool IsAtOrBelow(int dirFd, const HostIdentity& top);

// Opens what a place holds, never through a link at its end: openat(2) on
// the place's directory with O_NOFOLLOW and O_CLOEXEC added.
int OpenAt(int dirFd, const std::string& name, int flags, mode_t mode = 0);
inline int OpenPlace(const HostPlace& place, int flags, mode_t mode = 0) {
  return OpenAt(place.dir.Get(), place.name, flags, mode);
}

// Removes a directory named in an open directory with everything in it,
// never following a link; what cannot be removed stays.
void RemoveTreeAt(int dirFd, const std::string& name);

// The stat of what a place holds, never through a link at its end.
bool StatPlace(const HostPlace& place, struct stat& info);

// "/proc/self/fd/N/NAME": a path for the few calls that have no form on an
// open directory (the extended attribute calls). It starts at the open
// directory itself, so it leads where the handle does; used with the l*
// calls, it never follows a link at its end either.
std::string AnchoredPath(int dirFd, const std::string& name);
inline std::string AnchoredPath(const HostPlace& place) { return AnchoredPath(place.dir.Get(), place.name); }

// Opens a host directory as a drive's handle (O_PATH). An invalid Fd when it
// cannot be opened.
Fd OpenDriveRoot(const std::string& hostDir);

// Where the name a DOS path gives to an entry leads: the place that holds
// the name (what a new file takes, and what a rename or an erase acts on),
// and, for a symbolic link that the rule lets the layer follow, the place it
// leads to (what is read, written, dated and marked).
struct HostTarget {
  HostPlace place;
  bool exists = false;
  bool link = false;
  HostPlace linkEnd;     // where the link leads, when link
  struct stat info {};   // of what the name leads to, when exists

  const HostPlace& Real() const { return link ? linkEnd : place; }
};

// Resolves the components of a path below a drive's root (DOS names, 8.3,
// upper case). Every component but the last must be a directory that DOS
// can reach, and no device name (else 3); the last names the existing entry
// that its DOS name stands for (the upper-case spelling when the host has
// it, else the one that matches case-insensitively), or, when there is
// none, keeps the upper-case name a new entry gets (exists false).
int ResolveBeneath(int drive, const std::vector<std::string>& parts, HostTarget& target);

// Finds the entry a DOS name (8.3, upper case) stands for in an open
// directory, as for the last component above: its host name, whether it is
// a link and where the link leads. False when there is none, or only a link
// that the rule does not let the layer follow.
bool LookupEntry(int dirFd, const std::string& dosName, HostTarget& target);

// Follows a symbolic link named in an open directory. The link is followed
// only when what it points to, every link on its way followed, lies inside
// the drive whose directory holds the link (where drives nest, the inner
// one) and is not a directory that holds the link; an absolute link can
// point inside only by the drive's own host path. Gives where it leads
// (never a link) and its stat; false for a link that leads out, back up,
// nowhere or round in a loop.
bool FollowLink(int dirFd, const std::string& name, HostPlace& end, struct stat& info);

// Whether paths are resolved one component at a time and new files made
// under a hidden name from the start, as where the kernel or the file system
// lacks openat2 and O_TMPFILE. Set from MORVA_HOST_CALLS=portable at start,
// so that both ways stay tested.
bool PortableHostCalls();
void SetPortableHostCalls(bool portable);

}  // namespace dos::detail
