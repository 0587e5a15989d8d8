// Taking back a program's last run on the drives mapped now, from its
// journal (journal_file.h): every name the run changed gets back what it
// held before, with its date, permissions, owner and marks; what the run
// made is removed, entry by entry; the directories it changed get their
// dates back.
//
// An undo finishes or changes nothing. It reads the journal as input from
// outside and checks all of it first: every field, every old file's bytes
// against their size and hash, every directory by its identity (device and
// inode), every name by everything the journal keeps of what the run left
// there (entry_state.h), and that a directory the run made holds nothing
// but what the run made there. Then
// it writes what is to come back beside each name under a hidden name, and
// only then moves the names, with every signal held off: each move first
// takes the name to a hidden name beside it (or exchanges the two) and
// checks through the directory's handle that what moved is, by identity,
// what the check found the run had left there; what is not goes back, and the undo gives up, every move
// taken back. Nothing is ever removed by a name alone, and no tree at once.
#pragma once

#include <string>
#include <vector>

namespace changes {

struct UndoResult {
  enum class Outcome { Undone, NoRun, Refused };
  Outcome outcome = Outcome::NoRun;
  std::string runStarted;            // when the run started, local time: "2026-12-13 14:02:11"
  std::vector<std::string> changes;  // what was done, one line a name: "C:\MORVA\MORVA.CFG put back"
  std::string reason;                // why nothing was done, when refused
};

// Takes back the newest journalled run of the program whose drives are
// mapped to the same host directories now. The journal of a run taken back
// is removed, so the next undo takes back the run before it.
UndoResult UndoLastRun(const std::string& program);

}  // namespace changes
