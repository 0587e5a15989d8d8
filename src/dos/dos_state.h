// The one record that holds the DOS stand-in's own state for a run: the
// current drive and the current directory of each drive, and what the
// machine reports. The drive map itself is the drives' (drives/drive_map.h).
// StartDos resets it, so a test can start the layer again in one process.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dos/date.h"
#include "host/fd.h"
#include "host/place.h"

namespace dos::detail {

// A file whose backup KeepAsBackupFile has made. On DOS the file has gone to
// its backup name, which leaves its own name free for a new file even when
// the file is read-only; here the file keeps its name until the new one
// takes it.
struct KeptFile {
  host::Identity dir;   // the directory that holds the file
  std::string name;     // the file's host name there
  host::Identity file;
};

struct DosState {
  int currentDrive = 2;
  std::array<std::vector<std::string>, 26> currentDirs;  // components below each drive's root, in DOS form
  std::string startHostDir;     // the host directory the program was started in
  host::Fd startDir;            // its handle, where a printer's default file is made
  // Where the start directory lies on the drives, when it does: its drive,
  // the host names that lead to it from the drive's root, and its DOS form.
  int startDrive = -1;
  std::vector<std::string> startRoute;
  std::string startDosDir;
  std::string programHostPath;  // the running program's host path, absolute
  std::optional<Date> today;    // MORVA_TODAY
  std::optional<int> timeOfDay; // its time of day in seconds after midnight, when it gives one
  std::array<std::uint8_t, 11> biosTail{};  // the ROM bytes F000:FFF5 to F000:FFFF
  std::string pathVariable;     // MORVA_PATH
  mode_t newFileMode = 0644;    // the permissions a created file gets (0666 less the umask)
  std::optional<KeptFile> keptAsBackup;  // the last one, until a new file takes its name
  int searchThreads = 0;        // MORVA_SEARCH_THREADS; 0 as the CPUs allow (directory_reader.h)
};

DosState& State();

// Forgets every piece of state; the machine gets its defaults (today from
// the host clock, the default BIOS bytes).
void ResetState();

}  // namespace dos::detail
