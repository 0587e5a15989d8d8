// Reading the screen's text.
#include "console/screen_text.h"

#include "console/cp437.h"
#include "console/screen_state.h"

namespace crt {

// Row is 1-based and indexes cells[row - 1]; a row of blanks and NULs only gives 0.
int RowLength(int row) {
  const Cell* cells = Screen().cells[row - 1];
  int length = kColumns;
  // NUL shows as a blank, so it is trailing blank as well.
  while (length > 0 && (cells[length - 1].ch == ' ' || cells[length - 1].ch == 0)) --length;
  return length;
}

std::string RowText(int row) {
  const Cell* cells = Screen().cells[row - 1];
  const int length = RowLength(row);
  std::string text;
  // Each code page 437 character becomes UTF-8, so the string can hold more bytes than length.
  for (int column = 0; column < length; ++column) text += Cp437ToUtf8(cells[column].ch);
  return text;
}

std::string ScreenText() {
  std::string text;
  for (int row = 1; row <= kRows; ++row) text += RowText(row) + "\n";
  return text;
}

// The raw code page 437 bytes of each row are searched, trailing blanks included; text split
// across two rows is never found.
bool ScreenShows(const std::string& text) {
  for (const auto& row : Screen().cells) {
    std::string chars;
    for (const Cell& cell : row) chars += static_cast<char>(cell.ch);
    if (chars.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace crt
