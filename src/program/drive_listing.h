// The answer to --drives: the drive map a program would run on, so that a
// user can check it against the emulator's before a run.
#pragma once

// Starts the DOS layer as a run would, without the lock and the screen, and
// prints on standard output where the drive map comes from and each drive
// with its kind, host directory and origin; the mounts it leaves out go to
// standard error first, as at the start of a run. Gives 0, or 2 with
// "<name>: <message>" on standard error when the drive map cannot be made or
// standard output cannot be written.
int PrintDriveMap(const char* name, const char* argv0);
