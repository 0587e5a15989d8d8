// One run at a time over the directories a run works in, with flock(2),
// which the kernel releases when the process ends, however it ends.
//
// A run locks the directories it starts on (its drives') and every
// directory above them, shared, and those of them that are the running
// user's own exclusively; then, before its first change in any directory,
// that directory exclusively. A lock is on the directory itself, so it
// holds whatever path leads there: a bind mount or a link. Two runs whose
// directories overlap thus never change the same directory at once, while
// runs on separate trees go on side by side.
//
// A directory above that the user may not read (one others may only pass
// through) cannot be locked: an O_PATH handle takes no lock. For it the
// kernel's table of locks is asked instead whether a MORVA program holds it
// exclusively. And only a MORVA program's exclusive lock on a directory
// above keeps a run from starting: any other process's is no run's, and is
// passed over, so that no one can stop everyone's runs by locking a
// directory they all lie below.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace host {

// A directory a run starts on: any handle on it (O_PATH too), how a message
// names it, and whether it is held exclusively or, like the directories
// above it, shared.
struct DirectoryToLock {
  int dirFd = -1;
  std::string label;
  bool exclusive = true;
};

// Takes the locks of a run's start, all or none, giving back any held
// before. When another process holds one, tells so through waiting ("LABEL
// is in use by NAME (process N); waiting up to W s") and tries again for up
// to waitSeconds. Gives nothing once the locks are held, else what holds
// them, naming the directory: "LABEL is in use by morvain (process N)",
// "/home, above LABEL, is in use by ...", or for a process that is no MORVA
// program "LABEL is locked by flock (process N), which is no MORVA program".
std::optional<std::string> LockDirectories(const std::vector<DirectoryToLock>& directories, int waitSeconds,
                                           const std::function<void(const std::string&)>& waiting);

// Locks one more directory exclusively, for the rest of the run, unless
// the run holds it so already; a directory it holds shared is held
// exclusively from now on. Tries for up to waitSeconds. Gives nothing once
// it is held (or cannot be opened to be locked), else what holds it, as
// above.
std::optional<std::string> LockDirectory(int dirFd, const std::string& label, int waitSeconds);

// Gives every lock back.
void UnlockDirectories();

// The host path of an open directory, as the kernel names it now.
std::string PathOfDirectory(int dirFd);

}  // namespace host
