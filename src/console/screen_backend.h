// What shows the screen: the terminal or, headless, nothing.
// Internal to the console; screen_start.cpp chooses one.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "console/pc_key.h"

namespace crt {

class ScreenBackend {
 public:
  virtual ~ScreenBackend() = default;
  // Brings the display up to date.
  virtual void Show() = 0;
  // Brings the display up to date before a key wait; may wait until the
  // display can show the screen, and then gives the program's way out
  // (keyboard.h) when that was typed meanwhile.
  virtual std::optional<PcKey> ShowBeforeKey() {
    Show();
    return std::nullopt;
  }
  // Called after every change of the screen, for the timed refresh while a
  // program works without waiting for keys.
  virtual void ScreenChanged() {}
  // The program has taken a key and works again.
  virtual void KeyTaken() {}
  // Shows the final screen and gives the terminal back. Called once. Gives
  // why the final screen could not be shown, or "" when it was.
  virtual std::string Stop() = 0;
};

// Draws nothing; the final screen is printed when the screen stops.
std::unique_ptr<ScreenBackend> MakeHeadlessBackend();

// Prints the 25 rows to standard output as UTF-8 text, trailing blanks
// removed. Gives why they could not all be written, or "".
std::string PrintFinalScreen();

}  // namespace crt
