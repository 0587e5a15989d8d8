// The terminal backend: shows the cell array through the writer, before
// every key wait and at most every 50 ms while a program works without
// waiting, and tells the user when the terminal is smaller than the screen.
#include "console/terminal_backend.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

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

class TerminalBackend : public ScreenBackend {
 public:
  explicit TerminalBackend(const TerminalInfo& terminal)
      : writer_(terminal.colours, terminal.utf8), utf8_(terminal.utf8) {
    MeasureTerminal();
  }

  void Show() override {
    if (TakeRedrawRequest()) {
      MeasureTerminal();
      writer_.Invalidate();
      tooSmallShown_ = false;
    }
    std::string bytes;
    if (rows_ < kRows || columns_ < kColumns) {
      if (!tooSmallShown_) {
        bytes = "\x1b[0m\x1b[?25h\x1b[H\x1b[2J" + std::string(kTooSmall) + std::to_string(columns_) + "x" +
                std::to_string(rows_) + ").";
        tooSmallShown_ = true;
        writer_.Invalidate();
        SetCursorRowShown(rows_, false);
      }
    } else {
      writer_.Update(bytes);
      SetCursorRowShown(Screen().cursorRow, CursorRowEmpty());
    }
    SendToTerminal(bytes);
    lastShown_ = Clock::now();
  }

  void ScreenChanged() override {
    const Clock::time_point now = Clock::now();
    const Clock::time_point since = lastShown_ > workStarted_ ? lastShown_ : workStarted_;
    if (now - since >= kRefreshInterval) Show();
  }

  void KeyTaken() override { workStarted_ = Clock::now(); }

  std::string Stop() override {
    Show();
    if (tooSmallShown_) ShowFinalScreenAsText();
    return "";
  }

 private:
  static constexpr const char* kTooSmall = "Please make this terminal at least 80x25 (it is now ";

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
  int rows_ = kRows;
  int columns_ = kColumns;
  bool tooSmallShown_ = false;
  Clock::time_point lastShown_ = Clock::now();
  Clock::time_point workStarted_ = Clock::now();
};

}  // namespace

std::unique_ptr<ScreenBackend> MakeTerminalBackend(const TerminalInfo& terminal) {
  return std::make_unique<TerminalBackend>(terminal);
}

}  // namespace crt
