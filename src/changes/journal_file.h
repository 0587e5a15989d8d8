// A run's journal as it is kept on the disk and read back: a directory per
// run holding one text file of records ("journal") and, for each file the
// run changed, the bytes it held before ("<id>.bytes").
//
//   morva-journal 2 morvain
//   drive C 2f686f6d65...                    the drive's host directory
//   dirtime C 2f4d4f525641 1765634531 0      a directory's date before the run
//   before 1 C 2f4d4f525641 4d4f5256412e434647 433a5c4d4f525641... file ...
//   after 1 file ...
//   end
//
// Routes and names (the host's, then the one the user knows) are in
// hexadecimal (journal_text.h), states as entry_state.h spells them.
#pragma once

#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "changes/changed_name.h"
#include "changes/entry_state.h"

namespace changes {

constexpr char kJournalFile[] = "journal";
constexpr char kJournalHeader[] = "morva-journal 2";

struct JournalRecord {
  int id = 0;
  ChangedName name;  // as the run first touched it
  EntryState before;
  std::optional<EntryState> after;  // none when the run ended before its change was done
};

// A directory whose date the run changed: where it is, and its date before.
struct DirectoryTime {
  int drive = 0;
  std::vector<std::string> route;
  struct timespec time {};
};

struct RunJournal {
  std::string directory;                  // the run's
  std::string program;
  std::map<char, std::string> drives;     // letter to host directory, of the drives it changed
  std::vector<JournalRecord> records;     // in the order the run first touched them
  std::vector<DirectoryTime> directoryTimes;
  bool complete = true;                   // every change was journalled
};

// $XDG_STATE_HOME/morva/journal, or ~/.local/state/morva/journal.
std::string JournalDirectory();

// The journal directories of a program's runs, newest first.
std::vector<std::string> JournalsOf(const std::string& program);
bool ReadJournal(const std::string& directory, RunJournal& journal);
// The file that holds the bytes a record's file had before the run.
std::string SavedBytesPath(const RunJournal& journal, int id);

}  // namespace changes
