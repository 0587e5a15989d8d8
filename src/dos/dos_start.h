// Setting up the DOS stand-in from the environment when a program starts.
#pragma once

#include <string>

#include "drives/drive_start.h"

namespace dos {

// Resets every piece of the layer's state (drives, current directories, the
// pending I/O result, open searches), starts the drive map
// (drives/drive_start.h) and reads MORVA_TODAY, MORVA_BIOS, MORVA_PATH,
// MORVA_SEARCH_THREADS and MORVA_HOST_CALLS. The start directory becomes
// the current drive and directory, a drive of its own where it lies on
// none. programHostPath is the running program's host path (for
// ProgramPath). Throws drives::StartError for a malformed variable.
void StartDos(const std::string& programHostPath);

}  // namespace dos
