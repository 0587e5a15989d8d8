// The terminal backend: shows the cell array through the writer, from the
// first key wait on, before every key wait and at most every 50 ms while a
// program works without waiting, and tells the user when the terminal is
// too small for the screen. A terminal one row short shows 24 of the 25
// rows: the last one, unless the cursor or text stands there, when the
// first one gives way instead. A program that ends before its first key
// wait (a message instead of its screen) leaves its lines at the terminal's
// cursor, with nothing cleared or painted.
#include "console/terminal_backend.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "console/attribute_render.h"
#include "console/cp437.h"
#include "console/screen_state.h"
#include "console/screen_text.h"
#include "console/terminal_guard.h"
#include "console/terminal_writer.h"

namespace crt {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kRefreshInterval = std::chrono::milliseconds(50);

void SendToTerminal(const std::string& bytes) {
  const int fd = TerminalFd();
  std::size_t sent = 0;
  while (fd >= 0 && sent < bytes.size()) {
    const ssize_t written = write(fd, bytes.data() + sent, bytes.size() - sent);
    if (written < 0) {
      if (errno == EINTR) continue;
      // A terminal that is gone cannot be drawn on; the program goes on.
      return;
    }
    sent += static_cast<std::size_t>(written);
  }
}

// Whether the cursor stands at the start of a row that holds only blanks:
// the shell can then take that row without covering anything.
bool CursorRowEmpty() {
  const ScreenState& screen = Screen();
  return screen.cursorColumn == 1 && RowLength(screen.cursorRow) == 0;
}

// The last row that holds text or a colour other than the terminal's own;
// 0 when none does.
int LastUsedRow() {
  const ScreenState& screen = Screen();
  for (int row = kRows; row > 0; --row) {
    if (RowLength(row) > 0) return row;
    for (const Cell& cell : screen.cells[row - 1])
      if (cell.attr != kNormalAttr) return row;
  }
  return 0;
}

// How long a key wait on a terminal too small for the screen waits at a time
// for it to grow; a resize cuts the wait short.
constexpr int kTooSmallPollMilliseconds = 200;

// The fewest rows that show the screen: all but one of its rows.
constexpr int kFewestRows = kRows - 1;

// The first of the screen's rows that a terminal of rowCount rows shows.
// Row 25 gives way where it can: neither program uses it while it waits for
// a key. The cursor's row is always in view, and so is text on row 25 (the
// line a preview's final screen ends with), unless the cursor is on row 1.
int FirstRowShown(int rowCount) {
  if (rowCount >= kRows) return 1;
  const int cursorRow = Screen().cursorRow;
  return cursorRow == kRows || (RowLength(kRows) > 0 && cursorRow != 1) ? 2 : 1;
}

// Words of text in lines of at most width characters; a word longer than
// that is cut.
std::vector<std::string> WrapWords(const std::string& text, int width) {
  const std::size_t most = width > 0 ? static_cast<std::size_t>(width) : 1;
  std::vector<std::string> lines;
  std::string line;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = std::min(text.find(' ', pos), text.size());
    std::string word = text.substr(pos, end - pos);
    pos = end + 1;
    if (word.empty()) continue;
    if (!line.empty() && line.size() + 1 + word.size() > most) {
      lines.push_back(line);
      line.clear();
    }
    while (line.empty() && word.size() > most) {
      lines.push_back(word.substr(0, most));
      word.erase(0, most);
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

class TerminalBackend : public ScreenBackend {
 public:
  TerminalBackend(const TerminalInfo& terminal, std::shared_ptr<TerminalKeys> keys)
      : writer_(terminal.colours, terminal.keys.utf8), utf8_(terminal.keys.utf8), keys_(std::move(keys)) {
    MeasureTerminal();
  }

  void Show() override {
    drawn_ = true;
    if (TakeRedrawRequest()) {
      MeasureTerminal();
      writer_.Invalidate();
      tooSmallShown_ = false;
    }
    std::string bytes;
    if (rows_ < kFewestRows || columns_ < kColumns) {
      if (!tooSmallShown_) {
        bytes = "\x1b[0m\x1b[?25h\x1b[H\x1b[2J";
        const std::vector<std::string> lines = TooSmallMessage(columns_, rows_);
        for (std::size_t line = 0; line < lines.size(); ++line) bytes += (line ? "\r\n" : "") + lines[line];
        tooSmallShown_ = true;
        writer_.Invalidate();
        SetCursorRowShown(rows_, false);
        SetLastRowShown(rows_);
      }
    } else {
      const int rowCount = std::min(rows_, kRows);
      const int first = FirstRowShown(rowCount);
      writer_.SetView(first, rowCount);
      writer_.Update(bytes);
      SetCursorRowShown(Screen().cursorRow - first + 1, CursorRowEmpty());
      SetLastRowShown(std::clamp(LastUsedRow() - first + 1, 0, rowCount));
    }
    SetTerminalTooSmall(tooSmallShown_);
    SendToTerminal(bytes);
    lastShown_ = Clock::now();
  }

  // While the terminal is too small the program waits, whether its keys
  // come from the keyboard or a script, and what is typed is dropped: no
  // key answers a question that cannot be seen. The way out alone is taken,
  // so that a user can always leave.
  std::optional<PcKey> ShowBeforeKey() override {
    Show();
    while (tooSmallShown_) {
      // A resize (or a continue) asks for a redraw, which measures anew.
      if (keys_->KeyWithin(kTooSmallPollMilliseconds)) {
        const PcKey key = keys_->Take();
        if (IsWayOutKey(key)) return key;
      }
      Show();
    }
    return std::nullopt;
  }

  void ScreenChanged() override {
    // Nothing is drawn before the first key wait: a program that only
    // writes a message leaves it as lines (see Stop).
    if (!drawn_) return;
    const Clock::time_point now = Clock::now();
    const Clock::time_point since = lastShown_ > workStarted_ ? lastShown_ : workStarted_;
    if (now - since >= kRefreshInterval) Show();
  }

  void KeyTaken() override { workStarted_ = Clock::now(); }

  std::string Stop() override {
    if (!drawn_) {
      ShowLinesAtCursor();
      return "";
    }
    Show();
    // A final screen with text on both its first and its last row does not
    // fit a terminal one row short either: nothing of it may be lost.
    const bool rowHidden = rows_ < kRows && RowLength(1) > 0 && RowLength(kRows) > 0;
    if (tooSmallShown_ || rowHidden) ShowFinalScreenAsText();
    return "";
  }

 private:
  // A program that never waited for a key wrote a message before or
  // instead of its screen: its rows down to the last that holds text go out
  // as plain lines where the terminal's cursor stands, like the output of
  // any command, so that the user's earlier lines stay.
  void ShowLinesAtCursor() {
    int lastRow = kRows;
    while (lastRow > 0 && RowLength(lastRow) == 0) --lastRow;
    std::string bytes = "\x1b[0m";
    for (int row = 1; row <= lastRow; ++row) {
      const int length = RowLength(row);
      for (int column = 0; column < length; ++column) AppendGlyph(bytes, Screen().cells[row - 1][column].ch, utf8_);
      bytes += "\r\n";
    }
    SendToTerminal(bytes);
  }

  // A terminal too small for the screen at the end still gets the program's
  // last words (an abort message, the completion summary): the rows down to
  // the last one that holds text, as plain lines that the terminal wraps and
  // scrolls; the shell then starts below them.
  void ShowFinalScreenAsText() {
    int lastRow = kRows;
    while (lastRow > 0 && RowLength(lastRow) == 0) --lastRow;
    std::string bytes = "\x1b[0m\x1b[H\x1b[2J";
    int lines = 0;
    for (int row = 1; row <= lastRow; ++row) {
      const int length = RowLength(row);
      for (int column = 0; column < length; ++column) AppendGlyph(bytes, Screen().cells[row - 1][column].ch, utf8_);
      if (row < lastRow) bytes += "\r\n";
      lines += length > columns_ ? (length + columns_ - 1) / columns_ : 1;
    }
    SendToTerminal(bytes);
    SetCursorRowShown(lines < rows_ ? (lines > 0 ? lines : 1) : rows_, lastRow == 0);
  }

  void MeasureTerminal() {
    struct winsize size {};
    if (ioctl(TerminalFd(), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
      rows_ = size.ws_row;
      columns_ = size.ws_col;
    } else {
      rows_ = kRows;
      columns_ = kColumns;
    }
  }

  TerminalWriter writer_;
  bool utf8_;
  std::shared_ptr<TerminalKeys> keys_;
  int rows_ = kRows;
  int columns_ = kColumns;
  bool tooSmallShown_ = false;
  bool drawn_ = false;
  Clock::time_point lastShown_ = Clock::now();
  Clock::time_point workStarted_ = Clock::now();
};

}  // namespace

std::vector<std::string> TooSmallMessage(int columns, int rows) {
  const std::string wayOut = WayOutSentence();
  const std::string text = "Please make this terminal at least " + std::to_string(kColumns) + "x" +
                           std::to_string(kFewestRows) + " (it is now " + std::to_string(columns) + "x" +
                           std::to_string(rows) + "). " +
                           (wayOut.empty() ? "Keys typed are ignored until it is." : wayOut);
  return WrapWords(text, columns);
}

std::unique_ptr<ScreenBackend> MakeTerminalBackend(const TerminalInfo& terminal,
                                                   std::shared_ptr<TerminalKeys> keys) {
  return std::make_unique<TerminalBackend>(terminal, std::move(keys));
}

}  // namespace crt
