// The drive map of a DOSBox configuration: its [autoexec] lines run as the
// emulator runs them.
#include "drives/dosbox_conf.h"

#include "drives/dosbox_conf_file.h"
#include "drives/dosbox_shell.h"
#include "drives/start_error.h"

namespace drives {
namespace {

constexpr char kVariable[] = "MORVA_DOSBOX_CONF";
// The emulator keeps AUTOEXEC.BAT in 4096 bytes, with each line of
// [autoexec] and an LF, and the lines it adds itself (its sound card's SET
// BLASTER, 30 bytes as it is set up by default): beyond that it stops as it
// starts, with "Autoexec.bat file overflow", and mounts nothing.
constexpr std::size_t kLargestAutoexec = 4096 - 3 - 30;

std::vector<std::string> FileNames(const std::string& files) {
  std::vector<std::string> names;
  for (std::size_t start = 0; start <= files.size();) {
    std::size_t end = files.find(';', start);
    if (end == std::string::npos) end = files.size();
    const std::string name = files.substr(start, end - start);
    const std::size_t first = name.find_first_not_of(" \t");
    if (first != std::string::npos) names.push_back(name.substr(first, name.find_last_not_of(" \t") - first + 1));
    start = end + 1;
  }
  if (names.empty()) throw StartError(std::string(kVariable) + ": no file named");
  return names;
}

[[noreturn]] void Unfollowed(const AutoexecLine& line, const std::string& why) {
  throw StartError(std::string(kVariable) + ": " + line.Place() + ": " + why + " in \"" + line.text +
                   "\"; set MORVA_DRIVES to the drives the emulator mounts");
}

}  // namespace

AutoexecRun::AutoexecRun(const std::string& startHostDir) : emulator_(startHostDir) {}

bool AutoexecRun::Run(const AutoexecLine& line) {
  if (ended_) return false;
  const ShellCommand command = ShellCommandOf(line.text, emulator_.CurrentDrive());
  using Kind = ShellCommand::Kind;
  switch (command.kind) {
    case Kind::Other: return true;
    case Kind::Exit: ended_ = true; return false;
    case Kind::Jump:
      // Which lines run after a GOTO or CALL matters only where one mounts.
      if (!jump_) jump_ = line;
      return true;
    case Kind::Conditional:
      Unfollowed(line, "the programs do not judge the condition of an IF, so they cannot tell whether the emulator "
                       "mounts here");
    default: break;
  }
  if (jump_)
    Unfollowed(*jump_, "the programs do not follow GOTO or CALL, so they cannot tell which of the mounts after it "
                       "the emulator runs");
  if (!command.variable.empty())
    Unfollowed(line, "the programs do not know the value the emulator gives " +
                         (command.variable == "%0" ? std::string("%0") : "%" + command.variable + "%"));
  if (command.kind == Kind::ChangeDrive) emulator_.ChangeDrive(command.drive);
  else if (command.kind == Kind::Mount) emulator_.Mount(command.arguments, line);
  else emulator_.ImageMount(command.arguments, line);
  return true;
}

ConfDrives AutoexecRun::Drives() const {
  ConfDrives result;
  result.drives = emulator_.Held();
  result.refused = emulator_.Refused();
  if (emulator_.CurrentDrive() != 'Z') result.currentDrive = emulator_.CurrentDrive();
  return result;
}

ConfDrives ReadDosboxConf(const std::string& files, const std::string& startHostDir) {
  const AutoexecLines read = ReadAutoexecLines(FileNames(files), kLargestAutoexec);
  if (read.bytes > kLargestAutoexec)
    throw StartError(std::string(kVariable) + ": the [autoexec] sections of \"" + files + "\" hold " +
                     std::to_string(read.bytes) + " bytes, more than the emulator takes (about " +
                     std::to_string(kLargestAutoexec) + "): it stops as it starts, and mounts nothing");
  AutoexecRun run(startHostDir);
  for (const AutoexecLine& line : read.lines)
    if (!run.Run(line)) break;
  return run.Drives();
}

}  // namespace drives
