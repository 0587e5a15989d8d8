// The drive map as a program starts: from MORVA_DRIVES, else from the
// emulator's configuration (MORVA_DOSBOX_CONF), else the start directory as
// drive C:; and MORVA_LOCK_WAIT, how long a run waits for another run's
// drives (drive_lock.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "drives/start_error.h"

namespace drives {

// Forgets the drives and maps them anew from the environment. Throws
// StartError, having mapped nothing, for a malformed MORVA_DRIVES,
// MORVA_DOSBOX_CONF or MORVA_LOCK_WAIT.
void StartDrives(const std::string& startHostDir);

// What the last start has to tell the user before the screen starts: the
// letters that MORVA_DOSBOX_CONF's emulator holds and the programs leave
// out, and its mount lines that mount nothing, each naming its file and
// line and why. Kept when StartDrives throws.
const std::vector<std::string>& StartNotices();

// A letter the emulator holds that the programs leave out, for --drives.
struct LeftOutDrive {
  char letter = 'C';
  std::string hostPath;  // the image or directory the emulator mounted
  std::string origin;    // "FILE line N"
  std::string reason;
};
const std::vector<LeftOutDrive>& LeftOutDrives();
// The mount lines of MORVA_DOSBOX_CONF that mount nothing, "FILE line N:
// why", for --drives.
const std::vector<std::string>& RefusedMountLines();

// The drive (0 for A) that the emulator's shell stands on when the
// configuration's [autoexec] has run, where that is one of the drives the
// programs map: the program starts there when the start directory lies on
// no drive, as the user of the emulator would start it there.
std::optional<int> ConfiguredStartDrive();

// A line that says where the map came from and what was not read.
std::string DriveMapSource();

// MORVA_LOCK_WAIT: seconds, 0 unless set.
int LockWaitSeconds();

}  // namespace drives
