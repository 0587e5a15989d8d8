// The screen operations of the unit, all on the cell array of screen_state.
#include "console/screen.h"

#include "console/screen_state.h"

namespace crt {

namespace {

constexpr char kAttributeMarker = 0x01;

bool OnScreen(int row, int column) {
  return row >= 1 && row <= kRows && column >= 1 && column <= kColumns;
}

void PutCell(int row, int column, std::uint8_t ch, std::uint8_t attr) {
  Screen().cells[row - 1][column - 1] = Cell{ch, attr};
  MarkDamaged(row - 1, column - 1, column - 1);
}

// Moves every row up by one and blanks the bottom row in the text
// attribute, as the BIOS scroll does.
void ScrollUp() {
  ScreenState& screen = Screen();
  for (int row = 0; row < kRows - 1; ++row)
    for (int column = 0; column < kColumns; ++column)
      screen.cells[row][column] = screen.cells[row + 1][column];
  for (auto& cell : screen.cells[kRows - 1]) cell = Cell{' ', screen.textAttr};
  MarkAllDamaged();
}

// The cursor to column 1 of the next row, scrolling at the bottom.
void NewLine() {
  ScreenState& screen = Screen();
  screen.cursorColumn = 1;
  if (screen.cursorRow == kRows) ScrollUp();
  else ++screen.cursorRow;
}

void PutAtCursor(std::uint8_t ch) {
  ScreenState& screen = Screen();
  switch (ch) {
    case '\r':
      screen.cursorColumn = 1;
      return;
    case '\n':
      if (screen.cursorRow == kRows) ScrollUp();
      else ++screen.cursorRow;
      return;
    case '\b':
      if (screen.cursorColumn > 1) --screen.cursorColumn;
      return;
    case '\a':
      // The bell is a sound on the PC, not a character cell.
      return;
    default:
      break;
  }
  PutCell(screen.cursorRow, screen.cursorColumn, ch, screen.textAttr);
  if (screen.cursorColumn == kColumns) NewLine();
  else ++screen.cursorColumn;
}

// Walks the cells from (row, column) on, row after row, calling visit for
// each until it returns false or the screen ends. A start off the screen
// visits nothing.
template <typename Visit>
void ForCellsFrom(int row, int column, Visit visit) {
  if (!OnScreen(row, column)) return;
  int index = (row - 1) * kColumns + (column - 1);
  while (index < kRows * kColumns) {
    if (!visit(index / kColumns, index % kColumns)) return;
    ++index;
  }
}

}  // namespace

std::uint8_t TextAttr() { return Screen().textAttr; }
void SetTextAttr(std::uint8_t attr) { Screen().textAttr = attr; }

void GotoXY(int column, int row) {
  if (!OnScreen(row, column)) return;
  Screen().cursorColumn = column;
  Screen().cursorRow = row;
  NotifyScreenChanged();
}

int WhereX() { return Screen().cursorColumn; }
int WhereY() { return Screen().cursorRow; }

void ClrScr() {
  ScreenState& screen = Screen();
  for (auto& row : screen.cells)
    for (auto& cell : row) cell = Cell{' ', screen.textAttr};
  MarkAllDamaged();
  screen.cursorColumn = 1;
  screen.cursorRow = 1;
  NotifyScreenChanged();
}

void ClrEol() {
  ScreenState& screen = Screen();
  for (int column = screen.cursorColumn; column <= kColumns; ++column)
    PutCell(screen.cursorRow, column, ' ', screen.textAttr);
  NotifyScreenChanged();
}

void Write(const std::string& text) {
  for (char ch : text) PutAtCursor(static_cast<std::uint8_t>(ch));
  NotifyScreenChanged();
}

void WriteLn(const std::string& text) { Write(text + "\r\n"); }

void WriteAt(int row, int column, const std::string& text, std::uint8_t attr) {
  std::size_t next = 0;
  ForCellsFrom(row, column, [&](int r, int c) {
    if (next == text.size()) return false;
    PutCell(r + 1, c + 1, static_cast<std::uint8_t>(text[next++]), attr);
    return true;
  });
  NotifyScreenChanged();
}

void WriteAtSwitched(int row, int column, const std::string& text, std::uint8_t attr,
                     std::uint8_t otherAttr) {
  std::size_t next = 0;
  std::uint8_t current = attr;
  ForCellsFrom(row, column, [&](int r, int c) {
    while (next < text.size() && text[next] == kAttributeMarker) {
      current = current == attr ? otherAttr : attr;
      ++next;
    }
    if (next == text.size()) return false;
    PutCell(r + 1, c + 1, static_cast<std::uint8_t>(text[next++]), current);
    return true;
  });
  NotifyScreenChanged();
}

// A cell whose character stays is not marked for the terminal: a progress
// line rewritten for every directory of a drive mostly keeps its cells.
void WriteCharsAt(int row, int column, const std::string& text) {
  ScreenState& screen = Screen();
  std::size_t next = 0;
  ForCellsFrom(row, column, [&](int r, int c) {
    if (next == text.size()) return false;
    const auto ch = static_cast<std::uint8_t>(text[next++]);
    Cell& cell = screen.cells[r][c];
    if (cell.ch != ch) {
      cell.ch = ch;
      MarkDamaged(r, c, c);
    }
    return true;
  });
  NotifyScreenChanged();
}

void SetAttributes(int count, int row, int column, std::uint8_t attr) {
  int left = count;
  ForCellsFrom(row, column, [&](int r, int c) {
    if (left <= 0) return false;
    --left;
    PutCell(r + 1, c + 1, Screen().cells[r][c].ch, attr);
    return true;
  });
  NotifyScreenChanged();
}

std::string ReadChars(int count, int row, int column) {
  std::string chars;
  ForCellsFrom(row, column, [&](int r, int c) {
    if (static_cast<int>(chars.size()) >= count) return false;
    chars += static_cast<char>(Screen().cells[r][c].ch);
    return true;
  });
  return chars;
}

Cell CellAt(int row, int column) {
  if (!OnScreen(row, column)) return Cell{' ', 0x07};
  return Screen().cells[row - 1][column - 1];
}

CursorState SaveCursor() {
  const ScreenState& screen = Screen();
  return CursorState{screen.cursorColumn, screen.cursorRow, screen.cursorStart, screen.cursorEnd,
                     screen.cursorHidden};
}

void RestoreCursor(const CursorState& state) {
  ScreenState& screen = Screen();
  if (OnScreen(state.row, state.column)) {
    screen.cursorColumn = state.column;
    screen.cursorRow = state.row;
  }
  screen.cursorStart = state.startLine;
  screen.cursorEnd = state.endLine;
  screen.cursorHidden = state.hidden;
  NotifyScreenChanged();
}

void HideCursor() {
  Screen().cursorHidden = true;
  NotifyScreenChanged();
}

void NormalCursor() {
  ScreenState& screen = Screen();
  screen.cursorStart = NormalCursorStart(screen.videoMode);
  screen.cursorEnd = NormalCursorEnd(screen.videoMode);
  screen.cursorHidden = false;
  NotifyScreenChanged();
}

void SetCursorSize(int startLine, int endLine) {
  ScreenState& screen = Screen();
  // As on the PC's video controller, bit 5 of the start line turns the
  // cursor off; programs hide it that way too.
  screen.cursorHidden = (startLine & 0x20) != 0;
  screen.cursorStart = startLine & 0x1F;
  screen.cursorEnd = endLine & 0x1F;
  NotifyScreenChanged();
}

int VideoMode() { return Screen().videoMode; }

void SetVideoMode(int mode) {
  if (mode != 1 && mode != 2 && mode != 3 && mode != 7) return;
  ScreenState& screen = Screen();
  // The BIOS mode set blanks the screen in 07 and homes the cursor in the
  // mode's normal shape; the program's text attribute is its own.
  for (auto& row : screen.cells)
    for (auto& cell : row) cell = Cell{' ', 0x07};
  screen.videoMode = mode;
  screen.cursorColumn = 1;
  screen.cursorRow = 1;
  screen.cursorStart = NormalCursorStart(mode);
  screen.cursorEnd = NormalCursorEnd(mode);
  screen.cursorHidden = false;
  MarkAllDamaged();
  NotifyScreenChanged();
}

bool MonochromeAdapter() { return Screen().videoMode == 7; }

bool CheckSnow() { return Screen().checkSnow; }
void SetCheckSnow(bool on) { Screen().checkSnow = on; }

}  // namespace crt
