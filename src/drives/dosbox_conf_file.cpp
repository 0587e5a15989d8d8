// The [autoexec] lines of DOSBox configuration files.
#include "drives/dosbox_conf_file.h"

#include <sys/stat.h>
#include <strings.h>

#include <algorithm>
#include <fstream>
#include <istream>

#include "drives/start_error.h"

namespace drives {
namespace {

// The sections of DOSBox 0.74; a header of any other name changes nothing.
constexpr const char* kSections[] = {"sdl",     "dosbox", "render",   "cpu",  "mixer", "midi", "sblaster",
                                     "gus",     "speaker", "joystick", "serial", "dos", "ipx",  "autoexec"};

// No section's name is longer, "[" and "]" included.
constexpr std::size_t kLongestSectionName = 10;

bool IsSection(const std::string& name) {
  for (const char* section : kSections)
    if (strcasecmp(name.c_str(), section) == 0) return true;
  return false;
}

bool IsBlank(int c) { return c == ' ' || c == '\r' || c == '\t' || c == '\f'; }

// Reads a line up to its LF without the blanks around it: its length, and
// of its text no more than `keep` characters. A line of blanks alone stays
// as it is, as the emulator leaves it. False at the file's end.
bool ReadTrimmedLine(std::istream& in, std::size_t keep, std::string& text, std::size_t& length) {
  text.clear();
  length = 0;
  std::size_t blanks = 0;  // blanks not yet followed by text
  std::string keptBlanks;  // as many of them as may be kept
  int c = in.get();
  if (c == std::char_traits<char>::eof()) return false;
  for (; c != std::char_traits<char>::eof() && c != '\n'; c = in.get()) {
    if (IsBlank(c)) {
      ++blanks;
      if (length + keptBlanks.size() < keep) keptBlanks += static_cast<char>(c);
      continue;
    }
    if (length > 0) {  // blanks between words stay, those before the first go
      length += blanks;
      text += keptBlanks;
    }
    blanks = 0;
    keptBlanks.clear();
    ++length;
    if (text.size() < keep) text += static_cast<char>(c);
  }
  if (length == 0) {
    length = blanks;
    text = keptBlanks;
  }
  return true;
}

[[noreturn]] void Unreadable(const std::string& file) {
  throw StartError("MORVA_DOSBOX_CONF: the file \"" + file + "\" cannot be read");
}

}  // namespace

AutoexecLines ReadAutoexecLines(const std::vector<std::string>& files, std::size_t room) {
  AutoexecLines read;
  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary);
    struct stat info {};
    if (!in || stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) Unreadable(file);
    bool inAutoexec = false;
    int number = 0;
    std::string line;
    std::size_t length = 0;
    // Enough of a line to tell its section's name, and to hold any line
    // that still fits in the room.
    const auto keep = [&] { return std::max(room - std::min(room, read.bytes), kLongestSectionName) + 1; };
    while (ReadTrimmedLine(in, keep(), line, length)) {
      ++number;
      if (line.empty() || line[0] == '#' || line[0] == '%' || line[0] == ' ' || line[0] == '\0') continue;
      if (line[0] == '[') {
        const std::size_t close = line.find(']');
        if (close != std::string::npos && IsSection(line.substr(1, close - 1)))
          inAutoexec = strcasecmp(line.substr(1, close - 1).c_str(), "autoexec") == 0;
        continue;
      }
      if (!inAutoexec) continue;
      const std::size_t nul = line.find('\0');
      read.bytes += (nul == std::string::npos ? length : nul) + 1;
      if (read.bytes <= room) read.lines.push_back({file, number, line.substr(0, nul)});
      if (nul != std::string::npos) return read;
    }
    if (in.bad()) Unreadable(file);
  }
  return read;
}

}  // namespace drives
