// The run's lock on its drives.
#include "drives/drive_lock.h"

#include <vector>

#include "drives/drive_map.h"
#include "drives/drive_start.h"
#include "host/directory_lock.h"

namespace drives {

void LockDrives(const std::function<void(const std::string&)>& waiting) {
  std::vector<host::DirectoryToLock> directories;
  for (int number = 0; number < 26; ++number) {
    const Drive& drive = DriveAt(number);
    if (!drive.mapped || !drive.root->handle) continue;
    directories.push_back({drive.root->handle.Get(), std::string("drive ") + static_cast<char>('A' + number) +
                                                         ": (" + drive.root->hostPath + ")"});
  }
  const int waitSeconds = LockWaitSeconds();
  if (const auto holder = host::LockDirectories(directories, waitSeconds, waiting))
    throw DrivesInUse(*holder + (waitSeconds ? "; gave up after waiting " + std::to_string(waitSeconds) + " s"
                                             : "; try again when it has ended, or set MORVA_LOCK_WAIT"));
}

void UnlockDrives() { host::UnlockDirectories(); }

}  // namespace drives
