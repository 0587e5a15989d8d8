// The run's lock on its drives.
#include "drives/drive_lock.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "drives/drive_map.h"
#include "drives/drive_start.h"
#include "host/directory_lock.h"

namespace drives {
namespace {

// Whether a run holds its drives: only then are the directories it changes
// locked too.
bool running = false;

}  // namespace

void LockDrives(const std::function<void(const std::string&)>& waiting, const std::string& directoryName) {
  std::vector<host::DirectoryToLock> directories;
  for (int number = 0; number < 26; ++number) {
    const Drive& drive = DriveAt(number);
    struct stat info {};
    if (!drive.mapped || !drive.root->handle || fstat(drive.root->handle.Get(), &info) != 0) continue;
    // A drive the user does not own is held shared: a run started in "/"
    // must not keep everyone else's runs out. What the run changes there
    // is locked directory by directory (LockChangedDirectory).
    const std::string name =
        directoryName.empty() ? std::string("drive ") + static_cast<char>('A' + number) + ":" : directoryName;
    directories.push_back(
        {drive.root->handle.Get(), name + " (" + drive.root->hostPath + ")", info.st_uid == geteuid()});
  }
  const int waitSeconds = LockWaitSeconds();
  running = false;
  if (const auto holder = host::LockDirectories(directories, waitSeconds, waiting))
    throw DrivesInUse(*holder + (waitSeconds ? "; gave up after waiting " + std::to_string(waitSeconds) + " s"
                                             : "; try again when it has ended, or set MORVA_LOCK_WAIT"));
  running = true;
}

void LockChangedDirectory(int dirFd, const std::string& dosDir) {
  if (!running) return;
  const std::string label = dosDir + " (" + host::PathOfDirectory(dirFd) + ")";
  if (const auto holder = host::LockDirectory(dirFd, label, LockWaitSeconds()))
    throw DrivesInUse(*holder + "; nothing was changed there: try again when it has ended, or set MORVA_LOCK_WAIT");
}

void UnlockDrives() {
  running = false;
  host::UnlockDirectories();
}

}  // namespace drives
