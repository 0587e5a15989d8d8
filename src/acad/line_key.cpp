// The key of a line of AutoCAD's start-up files.
#include "acad/line_key.h"

#include "common/text.h"

namespace {

constexpr std::size_t kKeyLength = 255;

}  // namespace

std::string LineKey(const std::string& line) {
  return UpperString(TrimLeft(line.substr(0, kKeyLength)));
}
