// The terminal backend: the screen drawn on /dev/tty and keys read from it.
// Internal to the console.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "console/key_decoder.h"
#include "console/key_source.h"
#include "console/screen_backend.h"
#include "console/terminal_keys.h"

namespace crt {

struct TerminalInfo {
  int colours;      // 0 when the terminal has none
  KeyDialect keys;  // what it sends: UTF-8 or not (from the locale), its Shift-Tab
};

// The colour count from terminfo, else from COLORTERM and TERM; the
// character set from the locale; Shift-Tab from terminfo, else from TERM.
TerminalInfo ProbeTerminal();
bool LocaleUsesUtf8();

// Draws on the terminal that OpenTerminal opened. keys reads that
// terminal's keys while it is too small for the screen, when only the way
// out (keyboard.h) is taken.
std::unique_ptr<ScreenBackend> MakeTerminalBackend(const TerminalInfo& terminal,
                                                   std::shared_ptr<TerminalKeys> keys);

// The message a terminal of columns x rows gets while it is too small for
// the screen: the size needed and the way out, in lines that break between
// words.
std::vector<std::string> TooSmallMessage(int columns, int rows);

// Keys typed on the terminal, for a run whose keyboard it is.
std::unique_ptr<KeySource> MakeTerminalKeySource(std::shared_ptr<TerminalKeys> keys);

}  // namespace crt
