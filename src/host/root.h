// Roots: directories the program may not leave (after Go's os.Root). Each
// is opened once, as a handle, and every path below it is resolved beneath
// that handle: by the kernel (openat2 with RESOLVE_BENEATH) where every name
// is spelt as the host spells it and none is a link, else one name at a
// time with O_NOFOLLOW, applying the link rule by hand. Every call then acts
// on the handle of the directory that holds the entry, so a link swapped in
// after a check never leads a call out of its root: nothing here rebuilds a
// host path string after a check. Names here are host names, byte for byte.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "host/fd.h"
#include "host/place.h"

namespace host {

struct Root {
  std::string hostPath;  // absolute and canonical, without a trailing slash except "/"
  Fd handle;             // O_PATH; invalid when the directory could not be opened
  Identity identity;
};

// Opens a host directory as a root, as it is now: whatever becomes of the
// path later, everything below it is resolved beneath this handle. The root
// counts for the link rule while the caller holds it.
std::shared_ptr<const Root> OpenRoot(const std::string& hostDir);

// Where a name leads: the place that holds the name (what a new file
// takes, and what a rename or an erase acts on), and, for a symbolic link
// that the rule lets the program follow, the place it leads to (what is
// read, written, dated and marked). route holds the host names of the
// directories from the root down to the place's directory.
struct Target {
  Place place;
  bool exists = false;
  bool link = false;
  Place linkEnd;         // where the link leads, when link
  struct stat info {};   // of what the name leads to, when exists
  std::vector<std::string> route;

  const Place& Real() const { return link ? linkEnd : place; }
};

// Takes the entry of a host name in an open directory: itself, or where the
// link it is leads. False when there is none, or only a link that the rule
// does not let the program follow.
bool TakeEntry(int dirFd, const std::string& hostName, Target& target);

// Follows a symbolic link named in an open directory. The link is followed
// only when what it points to, every link on its way followed, lies inside
// the root whose directory holds the link (where roots nest, the inner one)
// and is not a directory that holds the link; an absolute link can point
// inside only by the root's own host path. Gives where it leads (never a
// link) and its stat; false for a link that leads out, back up, nowhere or
// round in a loop.
bool FollowLink(int dirFd, const std::string& name, Place& end, struct stat& info);

// The root's directory as resolution starts from it (substitution.h).
Fd OpenRootDirectory(const Root& root);
// Enters the directory that an entry taken in dirFd leads to, as O_PATH.
Fd EnterDirectory(int dirFd, const Target& entry);
// Opens the directory that the first count names lead to below a root in
// one call, when the kernel can keep the walk beneath the handle: none of
// the names is a link and each is spelt as the host spells it. An invalid
// Fd sends the caller the long way.
Fd OpenBeneath(const Root& root, const std::vector<std::string>& names, std::size_t count);

// Resolves a route of host names below a root: every name but the last must
// lead to a directory (a link by the rule); the last names the entry, which
// need not exist. False when the route does not lead that far.
bool ResolveRoute(const Root& root, const std::vector<std::string>& names, Target& target);

// Whether paths are resolved one name at a time and new files made under a
// hidden name from the start, as where the kernel or the file system lacks
// openat2 and O_TMPFILE. Set at start, so that both ways stay tested.
bool PortableHostCalls();
void SetPortableHostCalls(bool portable);

}  // namespace host
