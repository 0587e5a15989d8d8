// The PC keyboard: keys as character codes, an extended key as 0 followed by
// its scan code. Keys come from the terminal or from a key script
// (MORVA_KEYS, MORVA_KEYS_FILE or standard input).
#pragma once

#include <string>

namespace crt {

// Whether a key can be read without waiting. A scripted key is never typed
// ahead: it becomes available when the program waits for it (ReadKey or
// Idle).
bool KeyPressed();

// Waits for a key: its character, or 0 and then the scan code at the next
// call. Ctrl-C and Ctrl-Break give 3. Before waiting, the screen is shown
// and the key script's screen checks and the screen log are served; a used
// up script or a failed check ends the program (ProgramExit 3 or 4).
char ReadKey();

// The DOS idle call of a program that polls KeyPressed: counts as a key
// wait like ReadKey.
void Idle();

// The key that ends the program at any key wait (Ctrl-C for the installer,
// Esc for the colour configurator) and what it does ("end the
// installation"). While the terminal is too small for the screen, every
// other key typed is dropped, since it would answer a question that cannot
// be seen, and the message on the terminal names this one. Forgotten when
// the screen stops.
void SetWayOutKey(char key, const std::string& whatItDoes);

// Whether the run has keys to read at all: the terminal's keyboard, or a
// key script that holds any step. An empty script (an empty MORVA_KEYS, a
// standard input of /dev/null) holds none: with an answers file, the
// questions it leaves out then take their defaults.
bool KeysCanCome();

// The unit's own Ctrl-Break handling; off, Ctrl-Break arrives as key 3.
bool CheckBreak();
void SetCheckBreak(bool on);

}  // namespace crt
