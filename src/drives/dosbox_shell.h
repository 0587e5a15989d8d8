// One line of [autoexec] as the shell of DOSBox 0.74 runs it, from the
// batch file's line to the program it starts: control characters dropped,
// "%%" and "%1" expanded, a leading "@", redirections ("> NUL", ">>FILE",
// "<FILE") and a pipe taken off, the command word cut at a blank, tab, "/"
// or "=", and the word found as a drive change, an internal command or the
// emulator's MOUNT.COM or IMGMOUNT.COM on Z:.
#pragma once

#include <string>

namespace drives {

struct ShellCommand {
  enum class Kind {
    Other,        // anything else: another program, an internal command, nothing
    Mount,        // Z:\MOUNT.COM, however it was named
    ImageMount,   // Z:\IMGMOUNT.COM
    ChangeDrive,  // "C:"
    Exit,         // EXIT: the shell, and the emulator, end here
    Jump,         // GOTO or CALL: the programs cannot tell which lines run after it
    Conditional,  // an IF that may mount, whose condition the programs do not judge
  };
  Kind kind = Kind::Other;
  std::string arguments;     // Mount, ImageMount: the command tail the program is given
  char drive = 0;            // ChangeDrive: the letter, in upper case
  std::string variable;      // an environment variable the line expands, whose value the programs do not know
};

// What a line does when the shell stands on the drive given (upper case):
// a program named "\MOUNT" is found only while that is Z:.
ShellCommand ShellCommandOf(const std::string& line, char currentDrive);

}  // namespace drives
