// One run at a time over a set of directories: each locked exclusively and
// every directory above it shared, with flock(2), which the kernel releases
// when the process ends, however it ends. Two runs whose directories
// overlap (the same directory, or one inside the other's) thus never hold
// them at the same time, while runs on separate trees go on side by side.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace host {

// A directory to lock exclusively, and how a message names it.
struct DirectoryToLock {
  int dirFd = -1;  // any handle on it, O_PATH too
  std::string label;
};

// Takes every lock, or none. When another process holds one, tells so
// through waiting ("LABEL is in use by NAME (process N); waiting up to W
// s") and tries again for up to waitSeconds. Gives nothing once the locks
// are held, else what holds them: "LABEL is in use by NAME (process N)".
// The locks stay held until UnlockDirectories.
std::optional<std::string> LockDirectories(const std::vector<DirectoryToLock>& directories, int waitSeconds,
                                           const std::function<void(const std::string&)>& waiting);

// Gives every lock back.
void UnlockDirectories();

}  // namespace host
