// The one record that holds the DOS stand-in's state for a run: the drive
// map, the current drive and directories, and what the machine reports.
// StartDos resets it, so a test can start the layer again in one process.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dos/drives.h"
#include "dos/host_root.h"
#include "dos/machine.h"

namespace dos::detail {

struct DriveEntry {
  bool mapped = false;
  std::string hostRoot;  // absolute and canonical, without a trailing slash except "/"
  Fd root;               // the directory's handle: every path of the drive is resolved beneath it
  DriveKind kind = DriveKind::Fixed;
  int answersFor = 0;    // the drive number DOS answers for: itself, or the drive it stands for
  dev_t device = 0;
  ino_t inode = 0;
  std::vector<std::string> currentDir;  // components below the root, in DOS form
  std::string origin;    // what mapped it: "MORVA_DRIVES", a configuration file's line, the start directory
};

// A file whose backup KeepAsBackupFile has made. On DOS the file has gone to
// its backup name, which leaves its own name free for a new file even when
// the file is read-only; here the file keeps its name until the new one
// takes it.
struct KeptFile {
  HostIdentity dir;   // the directory that holds the file
  std::string name;   // the file's host name there
  HostIdentity file;
};

struct DosState {
  std::array<DriveEntry, 26> drives;
  int currentDrive = 2;
  std::string startHostDir;     // the host directory the program was started in
  Fd startDir;                  // its handle, where a printer's default file is made
  std::string programHostPath;  // the running program's host path, absolute
  std::optional<Date> today;    // MORVA_TODAY
  std::array<std::uint8_t, 11> biosTail{};  // the ROM bytes F000:FFF5 to F000:FFFF
  std::string pathVariable;     // MORVA_PATH
  int lockWaitSeconds = 0;      // MORVA_LOCK_WAIT
  mode_t newFileMode = 0644;    // the permissions a created file gets (0666 less the umask)
  std::optional<KeptFile> keptAsBackup;  // the last one, until a new file takes its name
  bool portableHostCalls = false;        // MORVA_HOST_CALLS=portable (host_root.h)
  std::vector<std::string> startNotices; // drives of MORVA_DOSBOX_CONF left out, and why
  std::string drivesSource;              // which variable gave the drive map, for --drives
  int searchThreads = 0;                 // MORVA_SEARCH_THREADS; 0 as the CPUs allow (directory_reader.h)
};

DosState& State();

// Forgets every drive and every piece of state; the machine gets its
// defaults (no drives, today from the host clock, the default BIOS bytes).
void ResetState();

}  // namespace dos::detail
