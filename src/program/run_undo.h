// The answer to --undo: the program's last run on the drives mapped now
// taken back from its journal, told on standard output, or why nothing was
// done on standard error.
#pragma once

// No run of the program on these drives has a journal.
constexpr int kExitNothingToUndo = 15;
// The last run could not be taken back (a file changed since, a journal
// incomplete, a host call that failed); nothing was changed.
constexpr int kExitUndoRefused = 16;

int UndoLastRunOf(const char* name, const char* argv0);
