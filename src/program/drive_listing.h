// The answer to --drives: the drive map a program would run on, so that a
// user can check it against the emulator's before a run.
#pragma once

// Starts the DOS layer as a run would, without the lock and the screen, and
// prints on standard output where the drive map comes from, a table of the
// drives in letter order, each with its kind, host directory (or diskette
// image) and the line it came from, and the letters of the emulator's
// configuration that are left out, each with why; then the configuration's
// mount lines that mount nothing, and where the program starts. Gives 0, or
// 2 with "<name>: <message>" on standard error, after what the start had to
// tell, when the drive map cannot be made or standard output cannot be
// written.
int PrintDriveMap(const char* name, const char* argv0);
