// The terminal for the length of a run: /dev/tty opened, its modes saved
// once and switched to raw input without signals, and given back on every
// way out, signals and crashes included (deadly_signals.h catches those).
// Internal to the console.
#pragma once

namespace crt {

// Opens /dev/tty and switches it to raw mode; drawing says whether the
// screen is drawn on it (then the way out also resets its colours, shows its
// cursor and starts the shell's line at the program's cursor row). Throws
// StartError when there is no terminal.
void OpenTerminal(bool drawing);

// Gives the terminal back as it was. Safe to call when it is not open.
void CloseTerminal();

// Gives the terminal its saved modes, colours and cursor and starts the
// shell's line, leaving it open; for the handlers of signals, whose shell
// line (belowScreen) starts below the screen's last used row rather than at
// the program's cursor, which may stand anywhere in the middle of it.
// Async-signal-safe; does nothing when no terminal is open.
void GiveTerminalBack(bool belowScreen);

// The open terminal's descriptor; -1 when none.
int TerminalFd();

// The terminal row of the program's cursor as last drawn, and whether the
// row is empty with the cursor at its start. The way out starts the shell's
// line below that row, or on it when it is empty, so that the shell never
// covers the program's last text and leaves no gap after it. Row 0: the
// screen was never drawn, and the terminal's cursor stays where it is.
void SetCursorRowShown(int row, bool rowEmpty);

// The last row of the screen as drawn that holds text or colour; a signal
// starts the shell's line below it.
void SetLastRowShown(int row);

// Whether the terminal is too small for the screen: keys typed meanwhile are
// not acted on.
void SetTerminalTooSmall(bool tooSmall);
bool TerminalTooSmall();

// Ctrl-Z typed: stops the program, with the rest of its job when it is the
// terminal's foreground job, as SIGTSTP does, unless the program was
// started with that signal ignored. Returns whether it stopped (and has now
// been continued).
bool SuspendByKey();

// Whether the terminal was resized, or came back from a stop, since the
// last call: the display must then be measured and drawn anew.
bool TakeRedrawRequest();

}  // namespace crt
