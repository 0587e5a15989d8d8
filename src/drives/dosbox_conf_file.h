// The emulator's configuration files as DOSBox 0.74 reads them: the lines
// of their [autoexec] sections, which its shell then runs as the batch file
// AUTOEXEC.BAT. Host path strings are fine here: this is start-up
// configuration, read before any drive's directory is opened.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace drives {

// A line of [autoexec], with the file and line it stands on.
struct AutoexecLine {
  std::string file;  // as MORVA_DOSBOX_CONF names it
  int line = 0;
  std::string text;  // without the blanks around it

  // "dosbox.conf line 12", for messages.
  std::string Place() const { return file + " line " + std::to_string(line); }
};

struct AutoexecLines {
  std::vector<AutoexecLine> lines;
  std::size_t bytes = 0;  // of every line, each with its line end, as the emulator's AUTOEXEC.BAT holds them
};

// The [autoexec] lines of the files, in order, as the emulator gathers them
// from several -conf files: blanks (and CR, tab, form feed) around a line
// go; empty lines and those that begin with "#" or "%" are skipped in every
// section; a header names a section only when the emulator has a section of
// that name, so that the lines after an unknown header stay in the section
// before it; each file starts in no section. A NUL ends the whole of
// [autoexec] where it stands, as the emulator keeps the section as a C
// string. Once the lines pass `room` bytes, only their bytes are counted and
// no more of them kept, so that a file of any shape costs little memory.
// Throws StartError for a file that cannot be read.
AutoexecLines ReadAutoexecLines(const std::vector<std::string>& files, std::size_t room);

}  // namespace drives
