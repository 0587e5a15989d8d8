// Setting up the DOS stand-in from the environment when a program starts.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "dos/drives.h"

namespace dos {

// A malformed MORVA_DRIVES, MORVA_DOSBOX_CONF, MORVA_TODAY or MORVA_BIOS;
// the message names the variable and the entry (or the file and line).
struct StartError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A mapped drive as the user set it up, for --drives.
struct MappedDrive {
  char letter = 'C';
  DriveKind kind = DriveKind::Fixed;
  char standsFor = 'C';  // the letter DOS answers for: itself, or the drive it stands for
  std::string hostDir;
  std::string origin;    // "MORVA_DRIVES", "FILE line N" of MORVA_DOSBOX_CONF, or "the start directory"
};

// Resets every piece of the layer's state (drives, current directories, the
// pending I/O result, open searches) and reads MORVA_DRIVES, MORVA_TODAY,
// MORVA_BIOS and MORVA_PATH. Without MORVA_DRIVES, the drives are those
// that the files of MORVA_DOSBOX_CONF mount, if it is set. programHostPath
// is the running program's host path (for ProgramPath). Throws StartError.
void StartDos(const std::string& programHostPath);

// What the last start has to tell the user before the screen starts: the
// mounts of MORVA_DOSBOX_CONF that are no drive here, each naming its file
// and line. Kept when StartDos throws.
const std::vector<std::string>& StartNotices();

// The drives of the last start in letter order, and a line that says where
// the map came from and what was not read.
std::vector<MappedDrive> MappedDrives();
std::string DriveMapSource();

}  // namespace dos
