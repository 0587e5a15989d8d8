// The drive map that a DOSBox configuration sets up: the mount lines of the
// [autoexec] sections of one or more configuration files, read the way the
// emulator runs them. Host path strings are fine here: this is start-up
// configuration, read before any drive's directory is opened.
#pragma once

#include <string>
#include <vector>

#include "drives/drive_map.h"

namespace drives {

// A drive that a mount line makes, with the file and line that made it.
struct ConfMount {
  char letter = 'C';
  std::string hostDir;  // absolute, "~" expanded, as the emulator would open it
  DriveKind kind = DriveKind::Fixed;
  std::string file;     // the configuration file as MORVA_DOSBOX_CONF names it
  int line = 0;
};

struct ConfDrives {
  std::vector<ConfMount> mounts;     // in letter order
  std::vector<std::string> notices;  // mounts the programs leave out, each naming its file and line
};

// Reads the files of a MORVA_DOSBOX_CONF value (names separated by ";") in
// order, as the emulator reads several -conf files: their [autoexec]
// sections run one after the other. As in the emulator, a letter that is
// mounted stays as it is until "mount -u" takes it away; a second mount of
// it is refused. A relative directory is taken from startHostDir, where
// the emulator would resolve it when started there. A disk image cannot be
// a drive here: its mount becomes a notice. A line or a file that cannot be
// read throws StartError naming the file and line.
ConfDrives ReadDosboxConf(const std::string& files, const std::string& startHostDir);

}  // namespace drives
