// The drive map that a DOSBox configuration sets up: its [autoexec]
// sections run as DOSBox 0.74 runs them (dosbox_conf_file.h, dosbox_shell.h,
// dosbox_mount.h), so that the programs map exactly the drives the emulator
// mounts, and no letter it holds otherwise.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "drives/dosbox_mount.h"

namespace drives {

struct ConfDrives {
  std::vector<ConfDrive> drives;      // every letter the emulator holds at the end but Z:, in letter order
  std::vector<std::string> refused;   // "FILE line N: why" of each mount line that mounted nothing
  std::optional<char> currentDrive;   // the drive the shell stands on at the end, unless Z:
};

// The [autoexec] lines run one at a time, as the emulator runs them.
class AutoexecRun {
 public:
  // A relative path is taken from startHostDir, where the emulator would
  // resolve it when started there.
  explicit AutoexecRun(const std::string& startHostDir);
  // Runs a line; false once the shell has ended (EXIT), when no more lines
  // run. Throws StartError for a mount that the programs cannot follow: one
  // that uses a variable of the environment, one under an IF, or one after
  // a GOTO or CALL.
  bool Run(const AutoexecLine& line);
  // The drives as the lines run so far left them.
  ConfDrives Drives() const;

 private:
  EmulatorDrives emulator_;
  std::optional<AutoexecLine> jump_;  // the first GOTO or CALL
  bool ended_ = false;
};

// Reads the files of a MORVA_DOSBOX_CONF value (names separated by ";") in
// order, as the emulator reads several -conf files, and runs their
// [autoexec] lines up to an EXIT. Throws StartError for a file that cannot
// be read, and as AutoexecRun::Run does.
ConfDrives ReadDosboxConf(const std::string& files, const std::string& startHostDir);

}  // namespace drives
