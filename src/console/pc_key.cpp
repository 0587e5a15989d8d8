// The scan codes of the Alt-letter keys, in the order of the PC keyboard's
// rows.
#include "console/pc_key.h"

#include <string_view>

namespace crt {

std::uint8_t AltLetterScan(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  static constexpr std::string_view kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static constexpr std::uint8_t kFirstScan[] = {16, 30, 44};
  for (int row = 0; row < 3; ++row) {
    const auto at = kRows[row].find(letter);
    if (at != std::string_view::npos) return static_cast<std::uint8_t>(kFirstScan[row] + at);
  }
  return 0;
}

}  // namespace crt
