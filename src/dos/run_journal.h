// The journal of a run: before the layer first changes what a DOS path
// names, what the name held then (nothing, a directory, a link, or a file
// with its bytes, date, permissions, owner and DOS marks); after each
// change, what it holds. The journal lives outside every drive, one
// directory per run under $XDG_STATE_HOME/morva/journal (by default
// ~/.local/state/morva/journal), so that DOS never sees it and the run can
// be taken back (journal_undo.h). Each program keeps its last kKeptRuns
// journals; older ones are removed when a run ends.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dos/dos_path.h"
#include "dos/host_root.h"

namespace dos {

constexpr std::size_t kKeptRuns = 20;

// Journals this run's changes as a run of the named program, from now until
// EndJournal. The run's directory is made at the first change, so a run
// that changes nothing leaves no journal.
void StartJournal(const std::string& program);
// Marks the run's journal complete and removes the program's journals
// beyond the last kKeptRuns. Does nothing when no journal was started.
void EndJournal();

// $XDG_STATE_HOME/morva/journal, or ~/.local/state/morva/journal.
std::string JournalDirectory();

}  // namespace dos

namespace dos::detail {

// What a host name holds, as the journal records it.
struct EntryState {
  enum class Kind { Absent, File, Directory, Link };
  Kind kind = Kind::Absent;
  std::uint64_t size = 0;
  struct timespec mtime {};
  mode_t mode = 0;
  uid_t uid = 0;
  gid_t gid = 0;
  std::optional<std::string> marks;  // user.DOSATTRIB as stored, when there is one
  std::uint64_t hash = 0;            // of a file's bytes
  std::string linkText;

  // The fields as one line's tail, and back.
  std::string Encode() const;
  static bool Decode(const std::string& text, EntryState& state);
  // Whether two states are one: the same kind and, for a file, the same
  // bytes, date, permissions, owner and marks; for a link, the same text.
  bool operator==(const EntryState& other) const;
};

// A fast hash of a file's bytes, eight at a time, whatever pieces they come
// in: enough to tell that a file was changed since, with its size and date.
class BytesHash {
 public:
  void Add(const char* data, std::size_t count);
  std::uint64_t Value() const;

 private:
  void Mix();
  std::uint64_t lanes_[4] = {0xCBF29CE484222325ull, 0x84222325CBF29CE4ull, 1, 2};
  std::uint64_t words_ = 0;   // whole words mixed
  std::uint64_t word_ = 0;    // the word being filled
  std::size_t filled_ = 0;    // its bytes so far
};

// What was last read of a file's bytes: while the file is the same one, of
// the same size and date, its bytes need not be read again.
struct KnownBytes {
  dev_t device = 0;
  ino_t inode = 0;
  std::uint64_t size = 0;
  struct timespec mtime {};
  std::uint64_t hash = 0;
};

// Reads what a resolved name holds. With copyTo, a file's bytes are also
// written to that descriptor; with known, they are read only when the file
// is not the one known, which is then updated. False when the host cannot
// tell.
bool ReadEntryState(const HostTarget& target, EntryState& state, int copyTo = -1,
                    KnownBytes* known = nullptr);

// The layer calls these around every change it makes on a drive: before, to
// record what the name held when the run first touches it; after, to record
// what it holds now. Nothing happens while no journal is started.
void JournalBefore(const DosPath& path);
// written: the bytes of the file the change has just written, when they
// were hashed on their way, so that they need not be read again.
void JournalAfter(const DosPath& path, const KnownBytes* written = nullptr);

// A run's journal as read back.
struct JournalRecord {
  int id = 0;
  std::string dosPath;
  std::string hostName;  // the name's host spelling when the run first touched it
  EntryState before;
  std::optional<EntryState> after;  // none when the run ended before its change was done
};
struct RunJournal {
  std::string directory;                   // the run's directory
  std::string program;
  std::map<char, std::string> drives;      // letter to host directory, of the drives it changed
  std::vector<JournalRecord> records;      // in the order the run first touched them
  std::map<std::string, struct timespec> directoryTimes;  // DOS path of a directory to its date before
  bool complete = true;                    // every change was journalled
};

// The journal directories of a program's runs, newest first.
std::vector<std::string> JournalsOf(const std::string& program);
bool ReadJournal(const std::string& directory, RunJournal& journal);
// The file that holds the bytes a record's file had before the run.
std::string SavedBytesPath(const RunJournal& journal, int id);

}  // namespace dos::detail
