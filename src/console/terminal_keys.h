// The keys typed on the terminal that OpenTerminal opened: its bytes read
// and decoded, with the short delay that tells a lone Esc from the start of
// a key's sequence, Ctrl-Z acted on, and, while the terminal is too small
// for the screen, every key but the way out (keyboard.h) dropped. One
// reader serves both the key source and the backend's wait for the
// terminal to grow. Internal to the console.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <string>

#include "console/key_decoder.h"
#include "console/pc_key.h"

namespace crt {

class TerminalKeys {
 public:
  // onSignal runs when a signal interrupts a wait (a resize or a continue),
  // so that the display catches up.
  TerminalKeys(KeyDialect dialect, std::function<void()> onSignal);

  // Whether a key has come within timeout milliseconds (0: at once; -1:
  // without limit). A signal ends a limited wait early.
  bool KeyWithin(int timeout);
  // The next key, waiting for it.
  PcKey Take();

 private:
  bool Wait(int timeout);
  void Decode();

  KeyDialect dialect_;
  std::function<void()> onSignal_;
  std::string pending_;
  std::chrono::steady_clock::time_point partialSince_;
  std::deque<PcKey> keys_;
};

}  // namespace crt
