// One run at a time. A program that will write to the drives locks them for
// the whole run (host/directory_lock.h): each mapped drive's directory
// (exclusively when it is the user's own, else shared) and every directory
// above it shared, which every MORVA program does the same way; and before
// its first change in a directory, that directory exclusively, whatever
// path leads there. Two runs whose drives overlap (the same directory, one
// drive's directory inside the other's, or a dictionary's directory inside
// a drive) thus never write at the same time, nor two that reach one
// directory by other paths (a bind mount, a link), while runs on separate
// trees go on side by side.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace drives {

// The exit code of a program that gave up because another run held its
// drives: a temporary failure, worth trying again later.
constexpr int kExitDrivesInUse = 75;

// Another run holds a drive this one would write to; the message names the
// drive, the program and its process.
struct DrivesInUse : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Locks every mapped drive for this run. When another run holds one, tells
// so through waiting and tries again for up to MORVA_LOCK_WAIT seconds (none
// unless set), then throws DrivesInUse. The messages name a drive as "drive
// C:" and its host directory; a tool that maps one directory of its own as
// a drive names it as what it is (directoryName, "the dictionary's
// directory"), since the user knows no such drive.
void LockDrives(const std::function<void(const std::string&)>& waiting, const std::string& directoryName = "");

// Locks a directory the run is about to change for the rest of the run,
// unless it holds it so already, or holds no drives (LockDrives); dosDir names it for a message
// ("C:\ACAD"). When another run holds it, tries again for up to
// MORVA_LOCK_WAIT seconds, then throws DrivesInUse, naming the directory on
// the host and the process.
void LockChangedDirectory(int dirFd, const std::string& dosDir);

// Gives the drives back, and every directory locked since (also done when
// the drives are started again).
void UnlockDrives();

}  // namespace drives
