// The [autoexec] lines of DOSBox configuration files.
#include "drives/dosbox_conf_file.h"

#include <sys/stat.h>
#include <strings.h>

#include <fstream>

#include "drives/start_error.h"

namespace drives {
namespace {

// The sections of DOSBox 0.74; a header of any other name changes nothing.
constexpr const char* kSections[] = {"sdl",     "dosbox", "render",   "cpu",  "mixer", "midi", "sblaster",
                                     "gus",     "speaker", "joystick", "serial", "dos", "ipx",  "autoexec"};

bool IsSection(const std::string& name) {
  for (const char* section : kSections)
    if (strcasecmp(name.c_str(), section) == 0) return true;
  return false;
}

std::string Trimmed(const std::string& text) {
  constexpr const char* kBlanks = " \r\t\f\n";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string::npos) return text;  // the emulator leaves a line of blanks as it is
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

[[noreturn]] void Unreadable(const std::string& file) {
  throw StartError("MORVA_DOSBOX_CONF: the file \"" + file + "\" cannot be read");
}

}  // namespace

std::vector<AutoexecLine> ReadAutoexecLines(const std::vector<std::string>& files) {
  std::vector<AutoexecLine> lines;
  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary);
    struct stat info {};
    if (!in || stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) Unreadable(file);
    bool inAutoexec = false;
    int number = 0;
    for (std::string raw; std::getline(in, raw);) {
      ++number;
      const std::string line = Trimmed(raw);
      if (line.empty() || line[0] == '#' || line[0] == '%' || line[0] == ' ' || line[0] == '\0') continue;
      if (line[0] == '[') {
        const std::size_t close = line.find(']');
        if (close != std::string::npos && IsSection(line.substr(1, close - 1)))
          inAutoexec = strcasecmp(line.substr(1, close - 1).c_str(), "autoexec") == 0;
        continue;
      }
      if (!inAutoexec) continue;
      const std::size_t nul = line.find('\0');
      lines.push_back({file, number, line.substr(0, nul)});
      if (nul != std::string::npos) return lines;
    }
    if (in.bad()) Unreadable(file);
  }
  return lines;
}

}  // namespace drives
