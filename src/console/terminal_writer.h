// Turns changes of the cell array into terminal bytes. It keeps what the
// terminal shows and walks only the damaged columns of each row, sending a
// cell only where it differs, a colour change only where the attribute
// changes, and the cursor last; the caller sends the bytes in one write.
// Internal to the console.
#pragma once

#include <string>

#include "console/attribute_render.h"
#include "console/screen.h"

namespace crt {

class TerminalWriter {
 public:
  TerminalWriter(int terminalColours, bool utf8);

  // The terminal's contents are unknown (at the start, after a stop or a
  // resize): the next update clears it and draws every cell.
  void Invalidate();

  // The screen's rows that the terminal shows, from its top: all 25, or 24
  // of them on a terminal one row short. A new view is drawn anew.
  void SetView(int firstRow, int rowCount);

  // Appends to out what brings the terminal up to the screen record, and
  // clears the record's damage.
  void Update(std::string& out);

 private:
  void MoveTo(std::string& out, int row, int column);
  void PutGlyph(std::string& out, std::uint8_t ch);

  int colours_;
  bool utf8_;
  bool known_ = false;
  int firstRow_ = 0;  // the screen's row (0-based) on the terminal's top row
  int rowCount_ = kRows;
  AttributeStyle styleShown_ = AttributeStyle::Colour16;
  Cell shown_[kRows][kColumns];
  int attrShown_ = -1;  // the attribute the terminal writes in; -1 unknown
  int termRow_ = -1;    // where the terminal's cursor is (0-based); -1 unknown
  int termColumn_ = -1;
  int cursorVisibleShown_ = -1;  // -1 unknown
  int cursorBlockShown_ = -1;
};

}  // namespace crt
