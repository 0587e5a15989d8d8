// Taking back a program's last run on the drives mapped now, from its
// journal (journal_file.h): every name the run changed gets back what it held
// before, with its date, permissions, owner and marks; what the run made
// is removed; the directories it changed get their dates back. An undo
// finishes or changes nothing: it first checks that every name still holds
// what the run left there, then writes what is to come back beside each
// name under a hidden name, and only then moves the names, each move one
// that can be reversed, with every signal held off until it is done.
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
