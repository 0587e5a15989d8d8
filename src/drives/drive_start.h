// The drive map as a program starts: from MORVA_DRIVES, else from the
// emulator's configuration (MORVA_DOSBOX_CONF), else the start directory as
// drive C:; and MORVA_LOCK_WAIT, how long a run waits for another run's
// drives (drive_lock.h).
#pragma once

#include <string>
#include <vector>

#include "drives/start_error.h"

namespace drives {

// Forgets the drives and maps them anew from the environment. Throws
// StartError, having mapped nothing, for a malformed MORVA_DRIVES,
// MORVA_DOSBOX_CONF or MORVA_LOCK_WAIT.
void StartDrives(const std::string& startHostDir);

// What the last start has to tell the user before the screen starts: the
// mounts of MORVA_DOSBOX_CONF that are no drive here, each naming its file
// and line. Kept when StartDrives throws.
const std::vector<std::string>& StartNotices();

// A line that says where the map came from and what was not read.
std::string DriveMapSource();

// MORVA_LOCK_WAIT: seconds, 0 unless set.
int LockWaitSeconds();

}  // namespace drives
