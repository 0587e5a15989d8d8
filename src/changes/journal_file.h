// A run's journal as it is kept on the disk and read back: a run folder in
// the journals' folder (journal_folder.h) holding one text file of records
// ("journal") and, for each file the run changed, the bytes it held before
// ("<id>.bytes").
//
//   morva-journal 2 morvain
//   drive C 2f686f6d65...                     the drive's host directory
//   dir C 2f4d4f525641 2049 1234 1765634500 12 1765634531 0
//                                             a directory: identity, birth, date before
//   touch 1 C 2f4d4f525641 4d4f52... 433a5c...  a name, as the host and the user know it
//   before 1 file 2049 1240 ...               what it held before the run
//   after 1 file 2049 1299 ...                what it holds after each change
//   incomplete 6e6f20726f6f6d...              why a change could not be journalled
//   end
//
// Routes and names are in hexadecimal (journal_text.h), states as
// entry_state.h spells them. A journal is read back as input from outside:
// a line that does not keep to this form refuses the whole journal.
#pragma once

#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "changes/changed_name.h"
#include "changes/entry_state.h"
#include "host/fd.h"
#include "host/place.h"

namespace changes {

constexpr char kJournalFile[] = "journal";
constexpr char kJournalHeader[] = "morva-journal 2";

struct JournalRecord {
  int id = 0;
  ChangedName name;                  // as the run first touched it
  std::optional<EntryState> before;  // none when the run could not read it
  std::optional<EntryState> after;   // none when the run ended before its change was done
};

// A directory the run changed something in: where it is, what it is, and
// its date before.
struct JournalDirectory {
  int drive = 0;
  std::vector<std::string> route;
  host::Identity identity;
  struct timespec born {};
  struct timespec time {};
};

struct RunJournal {
  std::string name;                       // the run folder's
  host::Fd folder;                        // the run folder, open
  std::string program;
  std::map<int, std::string> drives;      // drive number to host directory, of the drives it changed
  std::vector<JournalDirectory> directories;
  std::vector<JournalRecord> records;     // in the order the run first touched them
  std::vector<std::string> incomplete;    // why changes could not be journalled
};

// Reads the journal of a run folder named in the journals' folder and
// checks its form: every field of every line, each name one host name, each
// id once. False with the reason when it cannot be read or is not whole.
bool ReadJournal(int folderFd, const std::string& name, RunJournal& journal, std::string& problem);

}  // namespace changes
