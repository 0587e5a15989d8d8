// Which way a run shows its screen, from MORVA_SCREEN, what standard output
// is and whether a key script replaces the keyboard. Internal to the
// console; screen_start.cpp asks it.
#pragma once

#include <string>

namespace crt {

struct ScreenChoice {
  // The screen is drawn on the terminal (/dev/tty) while the program runs.
  bool drawOnTerminal;
  // The final screen is printed as text on standard output when the
  // program ends.
  bool printFinalScreen;
};

// requested is MORVA_SCREEN (null when unset). Headless when it asks for
// that, or when standard output is not a terminal and a key script is
// given: an unattended run. A person at the keyboard whose output goes to a
// pipe or a file gets the screen on the terminal and the final screen in
// that output. Throws StartError for any other request.
ScreenChoice ChooseScreen(const char* requested, bool outputIsTerminal, bool keyScriptGiven);

}  // namespace crt
