// Choosing and ending the backend that shows the screen and gives the keys.
#pragma once

#include <stdexcept>
#include <string>

namespace crt {

// A key script that cannot be read or parsed; the message points at the fault.
struct StartError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Resets the screen (blank in attribute 07, cursor at 1,1, the start video
// mode of MORVA_VIDEO_MODE or the terminal) and chooses the backend and the
// key source from the environment (MORVA_SCREEN, MORVA_KEYS,
// MORVA_KEYS_FILE, MORVA_KEYS_RECORD, MORVA_SCREEN_LOG). Until StopScreen
// the signals that end a program are caught (deadly_signals.h). Where
// answers may stand for the keys, a run with neither a terminal nor a key
// script has no keys, in place of failing. Throws StartError.
void StartScreen(bool answersMayStandForKeys = false);

// Why the screen started in a monochrome mode (2 or 7) and what starts it
// in colour, for a program that needs colours to say so on standard error;
// "" when it started in colour.
std::string MonochromeStartHint();

// Shows the final screen (the terminal keeps it and gets a new line below the
// cursor's row) and restores the terminal; headless, or when standard output
// is not the terminal drawn on, prints the 25 rows there.
// Safe to call more than once. Gives why the final screen, the screen log
// or the key recording could not be written (a line for each), or "".
std::string StopScreen();

}  // namespace crt
