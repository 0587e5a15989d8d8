// The lines of a DOS text file as the programs read them (CR LF, LF or a CR
// alone ends a line, a Ctrl-Z ends the file), worked out here apart from
// the DOS layer, so that a target checks what the layer and the code above
// it made of a file.
#pragma once

#include <string>
#include <vector>

namespace fuzz {

inline std::vector<std::string> TextLines(const std::string& bytes) {
  const std::string text = bytes.substr(0, bytes.find('\x1A'));
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

// The part of a line that the readers take.
inline std::string ShortLine(const std::string& line) { return line.substr(0, 255); }

}  // namespace fuzz
