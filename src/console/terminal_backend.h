// The terminal backend: the screen drawn on /dev/tty and keys read from it.
// Internal to the console.
#pragma once

#include <functional>
#include <memory>

#include "console/key_source.h"
#include "console/screen_backend.h"

namespace crt {

struct TerminalInfo {
  int colours;  // 0 when the terminal has none
  bool utf8;    // whether the locale's character set is UTF-8
};

// The colour count from terminfo, else from COLORTERM and TERM; the
// character set from the locale.
TerminalInfo ProbeTerminal();
bool LocaleUsesUtf8();

// Draws on the terminal that OpenTerminal opened.
std::unique_ptr<ScreenBackend> MakeTerminalBackend(const TerminalInfo& terminal);

// Keys from the terminal that OpenTerminal opened. onSignal runs when a
// signal interrupts a wait (a resize or a continue), so that the display
// catches up.
std::unique_ptr<KeySource> MakeTerminalKeySource(bool utf8, std::function<void()> onSignal);

}  // namespace crt
