// The PC text screen: an 80x25 array of cells (code page 437 character and
// attribute byte), a cursor and a current text attribute. Every operation
// works on the array; a backend shows it (screen_start.h). Rows and columns
// count from 1.
#pragma once

#include <cstdint>
#include <string>

namespace crt {

constexpr int kColumns = 80;
constexpr int kRows = 25;

struct Cell {
  std::uint8_t ch;
  std::uint8_t attr;
};

// The attribute of text output, ClrScr and ClrEol.
std::uint8_t TextAttr();
void SetTextAttr(std::uint8_t attr);

// Moves the cursor; a position off the screen is ignored.
void GotoXY(int column, int row);
int WhereX();
int WhereY();

void ClrScr();  // every cell blank in TextAttr; cursor at column 1, row 1
void ClrEol();  // blanks from the cursor to the end of its row; cursor stays

// Text at the cursor in TextAttr: the cursor advances, continues at column 1
// of the next row after column 80; CR and LF move as on a teletype; writing
// past the bottom row scrolls the screen up.
void Write(const std::string& text);
void WriteLn(const std::string& text = "");

// Writes from a cell on without moving the cursor, continuing on the next
// row after column 80; what passes the last cell is dropped.
void WriteAt(int row, int column, const std::string& text, std::uint8_t attr);
// The same in two attributes: the marker character 01 hex switches between
// them (starting with attr) and takes no cell.
void WriteAtSwitched(int row, int column, const std::string& text, std::uint8_t attr,
                     std::uint8_t otherAttr);
// Characters only: the attributes already on the screen stay.
void WriteCharsAt(int row, int column, const std::string& text);

// Sets the attributes of count cells from a cell on; the characters stay.
void SetAttributes(int count, int row, int column, std::uint8_t attr);
// The characters of count cells from a cell on.
std::string ReadChars(int count, int row, int column);
Cell CellAt(int row, int column);

// Cursor shape: the scan lines it covers, or hidden.
struct CursorState {
  int column;
  int row;
  int startLine;
  int endLine;
  bool hidden;
};
CursorState SaveCursor();
void RestoreCursor(const CursorState& state);
void HideCursor();
void NormalCursor();  // the underline cursor of the current mode
void SetCursorSize(int startLine, int endLine);

// BIOS text video modes 1, 2, 3 and 7. Setting a mode clears the screen.
int VideoMode();
void SetVideoMode(int mode);
bool MonochromeAdapter();  // true in mode 7

// The unit's retrace checking (snow avoidance on old colour adapters). A
// terminal has no retrace, so it changes nothing about how cells are shown;
// it is kept so that a program can save and restore it like the other
// variables of the unit.
bool CheckSnow();
void SetCheckSnow(bool on);

}  // namespace crt
