// Undo of a journalled run: check, prepare, move, tidy.
#include "changes/journal_undo.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <set>

#include "changes/journal_file.h"
#include "drives/drive_map.h"
#include "host/disk_calls.h"
#include "host/file_marks.h"
#include "host/free_name.h"
#include "host/place.h"
#include "host/temporary_files.h"

namespace changes {
namespace {

using Kind = EntryState::Kind;

// What one name needs: what it held before the run made anew (Replace), or
// made again where the run took it away (Restore); what the run made
// removed (Remove, a file or a link; RemoveDirectory, with all in it).
enum class Action { Replace, Restore, Remove, RemoveDirectory };

struct Step {
  const JournalRecord* record = nullptr;
  Action action = Action::Replace;
  host::Target target;
  std::string hidden;  // the name beside it that holds what comes back, or what goes
  bool prepared = false;
  bool moved = false;
};

class Refusal {
 public:
  explicit Refusal(std::string reason) : reason(std::move(reason)) {}
  std::string reason;
};

std::string HostError(int error) { return std::strerror(error); }

// "20261213T140211.123456789-4242-morvain" to "2026-12-13 14:02:11" in
// local time.
std::string StartOfRun(const std::string& directory) {
  const std::string name = directory.substr(directory.rfind('/') + 1);
  struct tm utc {};
  if (!strptime(name.c_str(), "%Y%m%dT%H%M%S", &utc)) return name;
  const time_t when = timegm(&utc);
  struct tm local {};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

bool OnTheseDrives(const RunJournal& journal) {
  for (const auto& [letter, hostDir] : journal.drives) {
    const drives::Drive& drive = drives::DriveAt(letter - 'A');
    if (!drive.mapped || drive.root->hostPath != hostDir) return false;
  }
  return true;
}

// Whether a name lies inside one of the directories given, each a drive
// and the host names that lead to it.
bool Inside(const ChangedName& name, const std::set<std::pair<int, std::vector<std::string>>>& directories) {
  for (const auto& [drive, path] : directories)
    if (drive == name.drive && name.route.size() >= path.size() &&
        std::equal(path.begin(), path.end(), name.route.begin()))
      return true;
  return false;
}

bool IsDirectory(const EntryState& state) { return state.kind == Kind::Directory; }

// A directory the run made may go only when it holds nothing but what the
// run left in it.
void CheckMadeDirectory(const Step& step, const RunJournal& journal) {
  const ChangedName& made = step.record->name;
  const std::string& path = made.label;
  const host::Fd fd(host::OpenPlace(step.target.place, O_RDONLY | O_DIRECTORY));
  DIR* listing = fd ? fdopendir(host::Duplicate(fd.Get()).Release()) : nullptr;
  if (!listing) throw Refusal(path + " cannot be read: " + HostError(errno));
  const std::vector<std::string> inside = made.Path();
  std::string foreign;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool madeThere = false;
    for (const JournalRecord& record : journal.records)
      madeThere = madeThere || (record.name.drive == made.drive && record.name.route == inside &&
                                record.name.name == name && record.after && record.after->kind != Kind::Absent);
    if (!madeThere && foreign.empty()) foreign = name;
  }
  closedir(listing);
  if (!foreign.empty()) throw Refusal(path + " holds " + foreign + ", which that run did not make");
}

// Checks that every name holds what the run left there and decides what
// each needs.
std::vector<Step> PlanSteps(const RunJournal& journal) {
  if (!journal.complete) throw Refusal("the journal of that run is incomplete");
  std::vector<Step> steps;
  std::set<std::pair<int, std::vector<std::string>>> madeDirectories;
  for (const JournalRecord& record : journal.records) {
    const std::string& label = record.name.label;
    Step step;
    step.record = &record;
    EntryState now;
    if (!ResolveChangedName(record.name, step.target) || !ReadEntryState(step.target, now))
      throw Refusal(label + " cannot be reached");
    if (!record.after || !(now == *record.after)) throw Refusal(label + " has changed since that run");
    const EntryState& before = record.before;
    const EntryState& after = *record.after;
    if (before == after || Inside(record.name, madeDirectories)) continue;
    if (before.kind == Kind::Absent) {
      step.action = IsDirectory(after) ? Action::RemoveDirectory : Action::Remove;
      if (IsDirectory(after)) madeDirectories.insert({record.name.drive, record.name.Path()});
    } else if (IsDirectory(before) || IsDirectory(after)) {
      throw Refusal(label + " cannot be put back as it was");
    } else {
      step.action = after.kind == Kind::Absent ? Action::Restore : Action::Replace;
    }
    steps.push_back(std::move(step));
  }
  for (const Step& step : steps)
    if (step.action == Action::RemoveDirectory) CheckMadeDirectory(step, journal);
  return steps;
}

// Copies the journalled bytes into a new file under a hidden name, with
// their date, permissions, owner and marks. 0 or the errno.
int PrepareFile(Step& step, const RunJournal& journal) {
  const EntryState& before = step.record->before;
  const host::Fd saved(open(SavedBytesPath(journal, step.record->id).c_str(), O_RDONLY | O_CLOEXEC));
  if (!saved) return errno;
  const int dir = step.target.place.dir.Get();
  int fd = -1;
  while (fd < 0) {
    step.hidden = host::RandomHiddenName();
    fd = host::HostCreateAt(dir, step.hidden, O_RDWR | O_EXCL | O_NOFOLLOW, 0600);
    if (fd < 0 && errno != EEXIST) return errno;
  }
  step.prepared = true;
  std::vector<char> buffer(65536);
  int error = 0;
  for (;;) {
    const ssize_t got = read(saved.Get(), buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    std::size_t written = 0;
    if ((error = host::WriteAll(fd, buffer.data(), static_cast<std::size_t>(got), written))) break;
  }
  // Another owner can be given back only by root; a file that stays the
  // user's is still the file.
  const int ignored = fchown(fd, before.uid, before.gid);
  (void)ignored;
  if (!error && fchmod(fd, before.mode) != 0) error = errno;
  if (!error && before.marks &&
      !host::WriteMarks(fd, *before.marks))
    error = errno;
  if (!error && host::HostSync(fd) != 0 && errno != EINVAL) error = errno;
  const struct timespec times[2] = {{0, UTIME_OMIT}, before.mtime};
  if (!error && futimens(fd, times) != 0) error = errno;
  if (host::HostClose(fd) != 0 && !error) error = errno;
  return error;
}

int PrepareLink(Step& step) {
  const int dir = step.target.place.dir.Get();
  for (;;) {
    step.hidden = host::RandomHiddenName();
    if (symlinkat(step.record->before.linkText.c_str(), dir, step.hidden.c_str()) == 0) break;
    if (errno != EEXIST) return errno;
  }
  step.prepared = true;
  return 0;
}

// The name a step moves: the one the name has now, or for what comes back
// where nothing stands now, the spelling it had before the run.
const std::string& NameOf(const Step& step) {
  return step.action == Action::Restore ? step.record->name.name : step.target.place.name;
}

// Makes one step's move. 0 or the errno (EEXIST for a name taken).
int Move(Step& step) {
  const int dir = step.target.place.dir.Get();
  const std::string& name = NameOf(step);
  switch (step.action) {
    case Action::Replace: {
      if (host::HostExchangeAt(dir, step.hidden, name) == 0) return 0;
      if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
      // Where names cannot be exchanged, what the run left keeps a second
      // name while the old file takes the name in one step.
      const std::string kept = host::RandomHiddenName();
      if (host::HostLinkAt(dir, name, dir, kept) != 0) return errno;
      if (host::HostRenameAt(dir, step.hidden, dir, name) != 0) {
        const int error = errno;
        unlinkat(dir, kept.c_str(), 0);
        return error;
      }
      step.hidden = kept;
      return 0;
    }
    case Action::Restore:
      return host::MoveToFreeName(dir, step.hidden, dir, name);
    case Action::Remove:
    case Action::RemoveDirectory: {
      const std::string hidden = host::RandomHiddenName();
      if (const int error = host::MoveToFreeName(dir, name, dir, hidden)) return error;
      step.hidden = hidden;
      return 0;
    }
  }
  return EINVAL;
}

// Takes a move back: every name as it was before the undo.
void TakeBack(Step& step) {
  const int dir = step.target.place.dir.Get();
  const std::string& name = NameOf(step);
  if (step.action == Action::Replace) {
    if (host::HostExchangeAt(dir, step.hidden, name) != 0) host::HostRenameAt(dir, step.hidden, dir, name);
  } else if (step.action == Action::Restore) {
    host::MoveToFreeName(dir, name, dir, step.hidden);
  } else {
    host::MoveToFreeName(dir, step.hidden, dir, name);
    step.hidden.clear();
  }
  step.moved = false;
}

// Removes what the hidden names hold: what a step did not use, or what the
// run had left.
void RemoveHidden(Step& step) {
  if (step.hidden.empty()) return;
  const int dir = step.target.place.dir.Get();
  if (step.action == Action::RemoveDirectory && step.moved) host::RemoveTreeAt(dir, step.hidden);
  else unlinkat(dir, step.hidden.c_str(), 0);
  step.hidden.clear();
}

void SetDirectoryDate(int dirFd, const std::string& name, const struct timespec& time) {
  const host::Fd fd(host::OpenAt(dirFd, name.empty() ? "." : name, O_RDONLY | O_DIRECTORY));
  const struct timespec times[2] = {{0, UTIME_OMIT}, time};
  if (fd) futimens(fd.Get(), times);
}

void PutBackDirectoryDates(const RunJournal& journal) {
  for (const DirectoryTime& directory : journal.directoryTimes) {
    const drives::Drive& drive = drives::DriveAt(directory.drive);
    host::Target target;
    if (drive.mapped && host::ResolveRoute(*drive.root, directory.route, target) && target.exists)
      SetDirectoryDate(target.place.dir.Get(), target.place.name, directory.time);
  }
}

// The dates of the directories an undo works in, as they were before it:
// an undo that gives up leaves them as it found them.
std::vector<std::pair<host::Fd, struct timespec>> DirectoryDates(const std::vector<Step>& steps) {
  std::vector<std::pair<host::Fd, struct timespec>> dates;
  for (const Step& step : steps) {
    struct stat info {};
    if (fstat(step.target.place.dir.Get(), &info) == 0)
      dates.emplace_back(host::Duplicate(step.target.place.dir.Get()), info.st_mtim);
  }
  return dates;
}

// The journal of a run taken back goes first out of sight, then away.
void RemoveJournal(const std::string& directory) {
  const std::size_t slash = directory.rfind('/');
  const std::string hidden = directory.substr(0, slash + 1) + "." + directory.substr(slash + 1);
  if (rename(directory.c_str(), hidden.c_str()) != 0) return;
  host::RemoveTreeAt(AT_FDCWD, hidden);
}

std::string Told(const Step& step) {
  static const char* const kDone[] = {" put back", " made again", " removed", " removed"};
  return step.record->name.label + kDone[static_cast<int>(step.action)];
}

void Undo(const RunJournal& journal, UndoResult& result) {
  std::vector<Step> steps = PlanSteps(journal);
  const auto dates = DirectoryDates(steps);
  auto giveUp = [&](const std::string& path, int error) {
    for (auto step = steps.rbegin(); step != steps.rend(); ++step)
      if (step->moved) TakeBack(*step);
    for (Step& step : steps)
      if (step.prepared || step.moved) RemoveHidden(step);
    for (const auto& [dir, time] : dates) SetDirectoryDate(dir.Get(), "", time);
    throw Refusal(path + ": " + HostError(error));
  };
  for (Step& step : steps) {
    if (step.action != Action::Replace && step.action != Action::Restore) continue;
    const int error = step.record->before.kind == Kind::Link ? PrepareLink(step) : PrepareFile(step, journal);
    if (error) giveUp(step.record->name.label, error);
  }
  // What the run did last is taken back first.
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
    if (const int error = Move(*step)) giveUp(step->record->name.label, error);
    step->moved = true;
  }
  for (Step& step : steps) {
    RemoveHidden(step);
    result.changes.push_back(Told(step));
  }
  PutBackDirectoryDates(journal);
  RemoveJournal(journal.directory);
}

}  // namespace

UndoResult UndoLastRun(const std::string& program) {
  UndoResult result;
  for (const std::string& directory : JournalsOf(program)) {
    RunJournal journal;
    const bool read = ReadJournal(directory, journal);
    if (read && !OnTheseDrives(journal)) continue;
    result.runStarted = StartOfRun(directory);
    // A signal that came now would leave the names half moved: it waits
    // until the undo has finished or changed nothing.
    host::SignalsBlocked blocked;
    try {
      if (!read) throw Refusal("the journal of that run cannot be read");
      Undo(journal, result);
      result.outcome = UndoResult::Outcome::Undone;
    } catch (const Refusal& refusal) {
      result.outcome = UndoResult::Outcome::Refused;
      result.changes.clear();
      result.reason = refusal.reason;
    }
    return result;
  }
  return result;
}

}  // namespace changes
