// Writing the run's journal. Its own files are written with plain calls: it
// is no file on a drive, and a failure to write it never changes what the
// run does on the drives; it only makes the run one that cannot be taken
// back, which the journal then says of itself, and the run tells the user.
#include "changes/run_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <map>
#include <set>

#include "changes/journal_file.h"
#include "changes/journal_folder.h"
#include "changes/journal_text.h"
#include "drives/drive_map.h"
#include "host/fd.h"
#include "host/place.h"

namespace changes {
namespace {

// Room on the disk held for the journal's lines ahead of them, so that a
// disk that the old bytes of a file fill still takes the line that says
// they are missing.
constexpr off_t kReservedLines = 64 << 10;
// A new stretch is held when less than this is left.
constexpr off_t kLinesLeft = 8 << 10;

struct Journal {
  bool started = false;
  bool stopped = false;   // nothing more is journalled: the journal cannot be kept, or is incomplete
  std::string program;
  host::Fd folder;        // the journals' folder
  host::Fd run;           // the run's folder, once made
  host::Fd records;
  off_t written = 0;      // the bytes of records
  off_t reserved = 0;     // the disk space held for them
  int lastId = 0;
  std::map<std::vector<std::string>, int> ids[26];  // by drive, then host path from the root
  std::map<int, KnownBytes> known;                   // by id: what the name held when last journalled
  std::set<std::vector<std::string>> directories[26];
  std::set<int> drives;
};

Journal& TheJournal() {
  static Journal journal;
  return journal;
}

std::string& Problem() {
  static std::string problem;
  return problem;
}

// Gives up journalling: the run cannot be taken back, for the reason given.
void Stop(Journal& journal, const std::string& reason) {
  journal.stopped = true;
  if (Problem().empty()) Problem() = reason;
}

// Holds the next stretch of disk space for the records. False when the
// disk has none left.
bool Reserve(Journal& journal) {
  if (fallocate(journal.records.Get(), FALLOC_FL_KEEP_SIZE, journal.reserved, kReservedLines) == 0) {
    journal.reserved += kReservedLines;
    return true;
  }
  // A file system that cannot hold space ahead gives its room as it goes.
  if (errno == EOPNOTSUPP || errno == ENOSYS) {
    journal.reserved = std::numeric_limits<off_t>::max();
    return true;
  }
  return false;
}

// Appends a line; where the disk will not take it, or will soon have no
// room for the line that says so, the journal ends as incomplete.
void Append(Journal& journal, const std::string& line) {
  const std::string text = line + "\n";
  if (!host::WriteFully(journal.records.Get(), text.data(), text.size()))
    return Stop(journal, std::string("the journal could not be written: ") + std::strerror(errno));
  journal.written += static_cast<off_t>(text.size());
  if (journal.reserved - journal.written < kLinesLeft && !Reserve(journal)) {
    const std::string reason = std::string("the journal has no more room: ") + std::strerror(errno);
    const std::string mark = "incomplete " + Hex(reason) + "\n";
    host::WriteFully(journal.records.Get(), mark.data(), mark.size());
    Stop(journal, reason);
  }
}

// A change that could not be journalled: the journal says why, and ends.
void MarkIncomplete(Journal& journal, const std::string& reason) {
  if (journal.records) Append(journal, "incomplete " + Hex(reason));
  Stop(journal, reason);
}

bool OpenRun(Journal& journal) {
  if (journal.records) return true;
  std::string problem;
  journal.folder = OpenJournalFolder(true, problem);
  if (!journal.folder) {
    Stop(journal, "no journal can be kept: " + problem);
    return false;
  }
  const std::string name = NewRunFolderName(journal.program);
  if (mkdirat(journal.folder.Get(), name.c_str(), 0700) != 0 ||
      !(journal.run = host::Fd(host::OpenAt(journal.folder.Get(), name, O_RDONLY | O_DIRECTORY))) ||
      !(journal.records = host::Fd(host::OpenAt(journal.run.Get(), kJournalFile,
                                                O_WRONLY | O_CREAT | O_EXCL | O_APPEND, 0600))) ||
      !Reserve(journal)) {
    const std::string reason = std::string("no journal can be kept in ") + JournalFolderPath() + ": " +
                               std::strerror(errno);
    journal.records.Reset();
    journal.run.Reset();
    RemoveRunFolder(journal.folder.Get(), name);
    Stop(journal, reason);
    return false;
  }
  Append(journal, std::string(kJournalHeader) + " " + journal.program);
  return !journal.stopped;
}

std::string Letter(int drive) { return std::string(1, static_cast<char>('A' + drive)); }

std::string IdentityText(const host::Identity& identity) {
  return std::to_string(static_cast<unsigned long long>(identity.device)) + " " +
         std::to_string(static_cast<unsigned long long>(identity.inode));
}

}  // namespace

void StartJournal(const std::string& program) {
  Journal& journal = TheJournal();
  journal = Journal{};
  journal.started = true;
  journal.program = program;
  Problem().clear();
}

void EndJournal() {
  Journal& journal = TheJournal();
  if (journal.records && !journal.stopped) {
    Append(journal, "end");
    // What cannot reach the disk now is lost only with the machine.
    fsync(journal.records.Get());
  }
  if (journal.records) {
    // The room held ahead for lines goes back to the disk; should that fail,
    // the file only keeps blocks beyond its end that nothing reads.
    [[maybe_unused]] const int released = ftruncate(journal.records.Get(), journal.written);
  }
  const std::string program = journal.program;
  const bool started = journal.started;
  journal = Journal{};
  if (!started) return;
  std::string problem;
  const host::Fd folder = OpenJournalFolder(false, problem);
  if (!folder) return;
  const std::vector<std::string> runs = RunFoldersOf(folder.Get(), program);
  for (std::size_t i = kKeptRuns; i < runs.size(); ++i) RemoveRunFolder(folder.Get(), runs[i]);
}

const std::string& JournalProblem() { return Problem(); }

void JournalBefore(const ChangedName& name) {
  Journal& journal = TheJournal();
  if (!journal.started || journal.stopped || name.drive < 0 || name.drive >= 26) return;
  const std::vector<std::string> path = name.Path();
  if (journal.ids[name.drive].count(path)) return;
  host::Target target;
  // A name that does not resolve is not changed either: the change fails.
  if (!ResolveChangedName(name, target)) return;
  if (!OpenRun(journal)) return;
  if (journal.drives.insert(name.drive).second)
    Append(journal, "drive " + Letter(name.drive) + " " + Hex(drives::DriveAt(name.drive).root->hostPath));
  struct stat directory {};
  if (journal.directories[name.drive].insert(name.route).second && fstat(target.place.dir.Get(), &directory) == 0)
    Append(journal, "dir " + Letter(name.drive) + " " + RouteField(name.route) + " " +
                        IdentityText(host::IdentityOf(directory)) + " " +
                        TimeText(host::BirthOf({host::Duplicate(target.place.dir.Get()), ""})) + " " +
                        TimeText(directory.st_mtim));
  const int id = ++journal.lastId;
  journal.ids[name.drive][path] = id;
  // The name is in the journal before its old bytes are: a journal that
  // lacks them names what it lacks.
  Append(journal, "touch " + std::to_string(id) + " " + Letter(name.drive) + " " + RouteField(name.route) + " " +
                      Hex(target.place.name) + " " + Hex(name.label));
  if (journal.stopped) return;
  const std::string bytesName = std::to_string(id) + ".bytes";
  host::Fd bytes(host::OpenAt(journal.run.Get(), bytesName, O_WRONLY | O_CREAT | O_EXCL, 0600));
  EntryState state;
  if (!bytes || !ReadEntryState(target, state, bytes.Get()))
    return MarkIncomplete(journal, "what " + name.label + " held before the run could not be kept: " +
                                       std::strerror(errno ? errno : EIO));
  if (state.kind != EntryState::Kind::File) unlinkat(journal.run.Get(), bytesName.c_str(), 0);
  Append(journal, "before " + std::to_string(id) + " " + state.Encode());
}

void JournalAfter(const ChangedName& name, const KnownBytes* written) {
  Journal& journal = TheJournal();
  if (!journal.started || journal.stopped || name.drive < 0 || name.drive >= 26) return;
  const auto found = journal.ids[name.drive].find(name.Path());
  if (found == journal.ids[name.drive].end()) return;
  if (written) journal.known[found->second] = *written;
  host::Target target;
  EntryState state;
  if (!ResolveChangedName(name, target) || !ReadEntryState(target, state, -1, &journal.known[found->second]))
    return MarkIncomplete(journal, "what " + name.label + " holds after the run could not be read");
  Append(journal, "after " + std::to_string(found->second) + " " + state.Encode());
}

}  // namespace changes
