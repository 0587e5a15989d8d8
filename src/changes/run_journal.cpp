// Writing the run's journal. Its own files are written with plain calls: it
// is no file on a drive, and a failure to write it never changes what the run
// does on the drives; it only makes the run one that cannot be taken back.
#include "changes/run_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <set>

#include "changes/journal_file.h"
#include "changes/journal_text.h"
#include "drives/drive_map.h"
#include "host/fd.h"
#include "host/place.h"

namespace changes {
namespace {

struct Journal {
  bool started = false;
  bool complete = true;
  std::string program;
  std::string directory;  // the run's, once made
  host::Fd records;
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

bool MakeDirectories(const std::string& path) {
  for (std::size_t slash = 1; slash != std::string::npos;) {
    slash = path.find('/', slash + 1);
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// The run's directory: its start time (UTC, to the nanosecond), the process
// and the program, so that names sort as the runs started.
std::string RunDirectoryName(const std::string& program) {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm utc {};
  gmtime_r(&now.tv_sec, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d.%09ld-%ld-", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, now.tv_nsec,
                static_cast<long>(getpid()));
  return text + program;
}

void Append(Journal& journal, const std::string& line) {
  if (!journal.complete) return;
  const std::string text = line + "\n";
  if (!host::WriteFully(journal.records.Get(), text.data(), text.size())) journal.complete = false;
}

void MarkIncomplete(Journal& journal) {
  if (!journal.complete || !journal.records) {
    journal.complete = false;
    return;
  }
  Append(journal, "incomplete");
  journal.complete = false;
}

bool OpenRun(Journal& journal) {
  if (journal.records) return true;
  const std::string base = JournalDirectory();
  if (base.empty() || !MakeDirectories(base)) return false;
  const std::string directory = base + "/" + RunDirectoryName(journal.program);
  if (mkdir(directory.c_str(), 0700) != 0) return false;
  journal.directory = directory;
  journal.records.Reset(open((directory + "/" + kJournalFile).c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600));
  if (!journal.records) return false;
  Append(journal, std::string(kJournalHeader) + " " + journal.program);
  return journal.complete;
}

std::string Letter(int drive) { return std::string(1, static_cast<char>('A' + drive)); }

}  // namespace

void StartJournal(const std::string& program) {
  Journal& journal = TheJournal();
  journal = Journal{};
  journal.started = true;
  journal.program = program;
}

void EndJournal() {
  Journal& journal = TheJournal();
  if (journal.records) {
    Append(journal, "end");
    // What cannot reach the disk now is lost only with the machine.
    fsync(journal.records.Get());
  }
  const std::string program = journal.program;
  const bool started = journal.started;
  journal = Journal{};
  if (!started) return;
  const std::vector<std::string> runs = JournalsOf(program);
  for (std::size_t i = kKeptRuns; i < runs.size(); ++i) host::RemoveTreeAt(AT_FDCWD, runs[i]);
}

void JournalBefore(const ChangedName& name) {
  Journal& journal = TheJournal();
  if (!journal.started || !journal.complete || name.drive < 0 || name.drive >= 26) return;
  const std::vector<std::string> path = name.Path();
  if (journal.ids[name.drive].count(path)) return;
  host::Target target;
  // A name that does not resolve is not changed either: the change fails.
  if (!ResolveChangedName(name, target)) return;
  if (!OpenRun(journal)) return MarkIncomplete(journal);
  if (journal.drives.insert(name.drive).second)
    Append(journal, "drive " + Letter(name.drive) + " " + Hex(drives::DriveAt(name.drive).root->hostPath));
  struct stat directory {};
  if (journal.directories[name.drive].insert(name.route).second && fstat(target.place.dir.Get(), &directory) == 0)
    Append(journal, "dirtime " + Letter(name.drive) + " " + RouteField(name.route) + " " +
                        TimeText(directory.st_mtim));
  const int id = ++journal.lastId;
  journal.ids[name.drive][path] = id;
  const std::string bytesPath = journal.directory + "/" + std::to_string(id) + ".bytes";
  host::Fd bytes(open(bytesPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  EntryState state;
  if (!bytes || !ReadEntryState(target, state, bytes.Get())) return MarkIncomplete(journal);
  if (state.kind != EntryState::Kind::File) unlink(bytesPath.c_str());
  Append(journal, "before " + std::to_string(id) + " " + Letter(name.drive) + " " + RouteField(name.route) + " " +
                      Hex(target.place.name) + " " + Hex(name.label) + " " + state.Encode());
}

void JournalAfter(const ChangedName& name, const KnownBytes* written) {
  Journal& journal = TheJournal();
  if (!journal.started || !journal.complete || name.drive < 0 || name.drive >= 26) return;
  const auto found = journal.ids[name.drive].find(name.Path());
  if (found == journal.ids[name.drive].end()) return;
  if (written) journal.known[found->second] = *written;
  host::Target target;
  EntryState state;
  if (!ResolveChangedName(name, target) || !ReadEntryState(target, state, -1, &journal.known[found->second]))
    return MarkIncomplete(journal);
  Append(journal, "after " + std::to_string(found->second) + " " + state.Encode());
}

}  // namespace changes
