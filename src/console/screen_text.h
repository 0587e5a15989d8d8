// The screen's text as people read it: rows in UTF-8 without trailing
// blanks, for the headless backend, the screen log and the script's checks.
// Internal to the console.
#pragma once

#include <string>

namespace crt {

// The columns of row 1 to 25 up to its last character that is not blank.
int RowLength(int row);

// Row 1 to 25 in UTF-8, trailing blanks removed.
std::string RowText(int row);

// The 25 rows, each followed by a line feed.
std::string ScreenText();

// Whether text (code page 437) stands on one row of the screen.
bool ScreenShows(const std::string& text);

}  // namespace crt
