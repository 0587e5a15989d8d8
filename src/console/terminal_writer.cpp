// The terminal writer.
#include "console/terminal_writer.h"

#include "console/cp437.h"
#include "console/screen_state.h"

namespace crt {

namespace {

// A run of unchanged cells this short is cheaper to write again than to
// jump over with a cursor move.
constexpr int kShortGap = 2;

}  // namespace

TerminalWriter::TerminalWriter(int terminalColours, bool utf8) : colours_(terminalColours), utf8_(utf8) {}

void TerminalWriter::Invalidate() { known_ = false; }

void TerminalWriter::SetView(int firstRow, int rowCount) {
  if (firstRow - 1 == firstRow_ && rowCount == rowCount_) return;
  firstRow_ = firstRow - 1;
  rowCount_ = rowCount;
  known_ = false;
}

// Rows here are the screen's; the terminal's are counted from the view's top.
void TerminalWriter::MoveTo(std::string& out, int row, int column) {
  if (row == termRow_ && column == termColumn_) return;
  out += "\x1b[" + std::to_string(row - firstRow_ + 1) + ";" + std::to_string(column + 1) + "H";
  termRow_ = row;
  termColumn_ = column;
}

void TerminalWriter::PutGlyph(std::string& out, std::uint8_t ch) {
  AppendGlyph(out, ch, utf8_);
  ++termColumn_;
  // After the last column the terminal waits to wrap; where its cursor
  // then stands differs between terminals.
  if (termColumn_ >= kColumns) termRow_ = termColumn_ = -1;
}

void TerminalWriter::Update(std::string& out) {
  ScreenState& screen = Screen();
  const AttributeStyle style = StyleFor(screen.videoMode, colours_);
  bool everything = false;
  if (!known_ || style != styleShown_) {
    if (!known_) {
      out += "\x1b[0m\x1b[H\x1b[2J";
      attrShown_ = 0x07 | 0x100;  // the cleared terminal is in its own colours, no attribute
      termRow_ = firstRow_;
      termColumn_ = 0;
      cursorVisibleShown_ = cursorBlockShown_ = -1;
    } else {
      attrShown_ = -1;
    }
    everything = true;
    known_ = true;
    styleShown_ = style;
  }
  for (int row = firstRow_; row < firstRow_ + rowCount_; ++row) {
    RowDamage range = everything ? RowDamage{0, kColumns - 1} : screen.damage[row];
    for (int column = range.first; column <= range.last; ++column) {
      const Cell cell = screen.cells[row][column];
      Cell& shown = shown_[row][column];
      if (!everything && cell.ch == shown.ch && cell.attr == shown.attr) continue;
      // Rewrite a short run of unchanged cells in the current attribute
      // rather than move over it.
      if (termRow_ == row && termColumn_ < column && column - termColumn_ <= kShortGap) {
        bool sameAttr = true;
        for (int gap = termColumn_; gap < column; ++gap)
          sameAttr = sameAttr && shown_[row][gap].attr == attrShown_;
        if (sameAttr)
          for (int gap = termColumn_; gap < column;) PutGlyph(out, shown_[row][gap++].ch);
      }
      MoveTo(out, row, column);
      if (cell.attr != attrShown_) {
        out += AttributeSgr(cell.attr, style);
        attrShown_ = cell.attr;
      }
      PutGlyph(out, cell.ch);
      shown = cell;
    }
  }
  ClearDamage();

  if (screen.cursorHidden) {
    if (cursorVisibleShown_ != 0) out += "\x1b[?25l";
    cursorVisibleShown_ = 0;
    return;
  }
  MoveTo(out, screen.cursorRow - 1, screen.cursorColumn - 1);
  // A cursor of more than two scan lines (the insert cursor) is a block;
  // the normal one is an underline.
  const int block = screen.cursorEnd - screen.cursorStart >= 2 ? 1 : 0;
  if (block != cursorBlockShown_) out += block ? "\x1b[2 q" : "\x1b[4 q";
  cursorBlockShown_ = block;
  if (cursorVisibleShown_ != 1) out += "\x1b[?25h";
  cursorVisibleShown_ = 1;
}

}  // namespace crt
