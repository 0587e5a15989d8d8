// Undo of a journalled run: check, prepare, move and verify, tidy.
#include "changes/journal_undo.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <set>

#include "changes/journal_file.h"
#include "changes/journal_folder.h"
#include "drives/drive_map.h"
#include "host/disk_calls.h"
#include "host/file_marks.h"
#include "host/free_name.h"
#include "host/place.h"
#include "host/root.h"
#include "host/temporary_files.h"

namespace changes {
namespace {

using Kind = EntryState::Kind;

// What one name needs: what it held before the run made anew (Replace), or
// made again where the run took it away (Restore); what the run made
// removed (Remove, a file or a link; RemoveDirectory, once empty).
enum class Action { Replace, Restore, Remove, RemoveDirectory };

struct Step {
  const JournalRecord* record = nullptr;
  Action action = Action::Replace;
  host::Fd dir;        // the directory that holds the name: the one the journal names, by identity
  host::Fd saved;      // the old bytes, checked, for a file that comes back
  host::Identity left; // what the run left at the name, as the check found it
  struct timespec leftBorn {};
  std::string hidden;  // the name beside it that holds what comes back, or what went
  host::Identity made; // what comes back, as the undo made it under the hidden name
  struct timespec madeBorn {};
  bool prepared = false;
  bool moved = false;
  bool exchanged = false;  // moved by exchanging the hidden name with the name

  const std::string& Name() const { return record->name.name; }
  const std::string& Label() const { return record->name.label; }
};

class Refusal {
 public:
  explicit Refusal(std::string reason) : reason(std::move(reason)) {}
  std::string reason;
};

// "20261213T140211.123456789-4242-morvain" to "2026-12-13 14:02:11" in
// local time.
std::string StartOfRun(const std::string& name) {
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
  for (const auto& [drive, hostDir] : journal.drives) {
    const drives::Drive& mapped = drives::DriveAt(drive);
    if (!mapped.mapped || mapped.root->hostPath != hostDir) return false;
  }
  return true;
}

bool IsDirectory(const std::optional<EntryState>& state) { return state && state->kind == Kind::Directory; }

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The identity of what a name in an open directory holds now, never
// through a link.
bool IdentityAt(int dirFd, const std::string& name, host::Identity& identity) {
  struct stat info {};
  if (fstatat(dirFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
  identity = host::IdentityOf(info);
  return true;
}

// Whether the running user could have given a file this owner: root any,
// anyone else only themselves and one of their groups.
bool MayGiveOwner(uid_t uid, gid_t gid) {
  if (geteuid() == 0) return true;
  if (uid != geteuid()) return false;
  if (gid == getegid()) return true;
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(getgroups(0, nullptr), 0)));
  const int count = getgroups(static_cast<int>(groups.size()), groups.data());
  return count >= 0 && std::find(groups.begin(), groups.begin() + count, gid) != groups.begin() + count;
}

// Everything the undo works on, checked before anything changes.
class Plan {
 public:
  explicit Plan(const RunJournal& journal) : journal_(journal) {}

  std::vector<Step> Check() {
    if (!journal_.incomplete.empty())
      throw Refusal("the journal of that run is incomplete: " + journal_.incomplete.front());
    for (const JournalRecord& record : journal_.records)
      if (!record.before)
        throw Refusal("the journal of that run is incomplete: it does not hold what " + record.name.label +
                      " held before the run");
    for (const JournalDirectory& directory : journal_.directories) CheckDirectory(directory);
    std::vector<Step> steps;
    for (const JournalRecord& record : journal_.records)
      if (std::optional<Step> step = CheckRecord(record)) steps.push_back(std::move(*step));
    for (const Step& step : steps)
      if (step.action == Action::RemoveDirectory) CheckMadeDirectory(step, steps);
    return steps;
  }

  // The directories whose dates come back, with their dates: those that
  // stay.
  const std::vector<std::pair<host::Fd, struct timespec>>& Dates() const { return dates_; }

 private:
  using Where = std::pair<int, std::vector<std::string>>;

  // Opens the directory at the end of a route below a drive's root.
  static host::Fd OpenRoute(int drive, const std::vector<std::string>& route) {
    const host::Root& root = *drives::DriveAt(drive).root;
    host::Fd dir = host::OpenRootDirectory(root);
    for (const std::string& name : route) {
      host::Target step;
      if (!dir || !host::TakeEntry(dir.Get(), name, step) || !S_ISDIR(step.info.st_mode)) return host::Fd();
      dir = host::EnterDirectory(dir.Get(), step);
    }
    return dir;
  }

  // A directory the journal names must be the one the run changed, by its
  // identity, unless the run made it and the undo removes it.
  void CheckDirectory(const JournalDirectory& directory) {
    const Where where{directory.drive, directory.route};
    host::Fd dir = OpenRoute(directory.drive, directory.route);
    host::Identity identity;
    if (dir && host::IdentityOfFd(dir.Get(), identity) && identity == directory.identity &&
        SameTime(host::BirthOf({host::Duplicate(dir.Get()), ""}), directory.born)) {
      dates_.emplace_back(host::Duplicate(dir.Get()), directory.time);
      directories_.emplace(where, std::move(dir));
      return;
    }
    if (!MadeByTheRun(where)) throw Refusal(Label(where) + " is not the folder that run changed");
  }

  bool MadeByTheRun(const Where& where) const {
    for (const JournalRecord& record : journal_.records)
      if (record.name.drive == where.first && record.name.Path() == where.second)
        return record.before && record.before->kind == Kind::Absent;
    return false;
  }

  // How the user knows a directory of the journal: from a record in it or
  // of it, else its drive.
  std::string Label(const Where& where) const {
    for (const JournalRecord& record : journal_.records)
      if (record.name.drive == where.first && record.name.Path() == where.second) return record.name.label;
    return std::string(1, static_cast<char>('A' + where.first)) + ":";
  }

  std::optional<Step> CheckRecord(const JournalRecord& record) {
    const std::string& label = record.name.label;
    const auto dir = directories_.find({record.name.drive, record.name.route});
    if (dir == directories_.end()) throw Refusal(label + " cannot be reached");
    host::Target target;
    target.place = {host::Duplicate(dir->second.Get()), record.name.name};
    EntryState now;
    if (!ReadEntryState(target, now)) throw Refusal(label + " cannot be read");
    const EntryState& before = *record.before;
    // A change the run did not finish (a signal ended it) left the name as
    // it was, or it has changed since.
    if (!record.after && now == before) return std::nullopt;
    if (!record.after || !(now == *record.after)) throw Refusal(label + " has changed since that run");
    const EntryState& after = *record.after;
    if (before == after || (before.kind == Kind::Absent && after.kind == Kind::Absent)) return std::nullopt;
    Step step;
    step.record = &record;
    step.dir = host::Duplicate(dir->second.Get());
    step.left = now.identity;
    step.leftBorn = now.born;
    if (before.kind == Kind::Absent) {
      step.action = IsDirectory(record.after) ? Action::RemoveDirectory : Action::Remove;
    } else if (before.kind == Kind::Directory || after.kind == Kind::Directory) {
      throw Refusal(label + " cannot be put back as it was");
    } else {
      step.action = after.kind == Kind::Absent ? Action::Restore : Action::Replace;
      if (before.kind == Kind::File) step.saved = SavedBytes(record);
    }
    return step;
  }

  // The old bytes of a file, checked against the size and hash the
  // journal gives them: a regular file, opened without following a link or
  // waiting on a writer.
  host::Fd SavedBytes(const JournalRecord& record) const {
    const std::string name = std::to_string(record.id) + ".bytes";
    host::Fd saved(host::OpenAt(journal_.folder.Get(), name, O_RDONLY | O_NONBLOCK));
    struct stat info {};
    if (!saved || fstat(saved.Get(), &info) != 0 || !S_ISREG(info.st_mode))
      throw Refusal("the journal of that run does not hold what " + record.name.label + " held before it");
    BytesHash hash;
    std::uint64_t size = 0;
    std::vector<char> buffer(65536);
    for (off_t at = 0;;) {
      const ssize_t got = pread(saved.Get(), buffer.data(), buffer.size(), at);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) throw Refusal("the journal's copy of " + record.name.label + " cannot be read");
      if (got == 0) break;
      hash.Add(buffer.data(), static_cast<std::size_t>(got));
      size += static_cast<std::uint64_t>(got);
      at += got;
    }
    if (size != record.before->size || hash.Value() != record.before->hash)
      throw Refusal("the journal's copy of " + record.name.label + " is not what it held before that run");
    return saved;
  }

  // A directory the run made may go only when it holds nothing but what
  // the run made there, each entry by its host name.
  void CheckMadeDirectory(const Step& made, const std::vector<Step>& steps) const {
    const JournalRecord& record = *made.record;
    const host::Fd fd(host::OpenAt(made.dir.Get(), made.Name(), O_RDONLY | O_DIRECTORY));
    DIR* listing = fd ? fdopendir(host::Duplicate(fd.Get()).Release()) : nullptr;
    if (!listing) throw Refusal(record.name.label + " cannot be read: " + std::strerror(errno));
    const std::vector<std::string> inside = record.name.Path();
    std::string foreign;
    while (const dirent* entry = readdir(listing)) {
      const std::string name = entry->d_name;
      if (name == "." || name == ".." || !foreign.empty()) continue;
      const bool madeThere = std::any_of(steps.begin(), steps.end(), [&](const Step& step) {
        return (step.action == Action::Remove || step.action == Action::RemoveDirectory) &&
               step.record->name.drive == record.name.drive && step.record->name.route == inside &&
               step.Name() == name;
      });
      if (!madeThere) foreign = name;
    }
    closedir(listing);
    if (!foreign.empty()) throw Refusal(record.name.label + " holds " + foreign + ", which that run did not make");
  }

  const RunJournal& journal_;
  std::map<Where, host::Fd> directories_;
  std::vector<std::pair<host::Fd, struct timespec>> dates_;
};

// Whether a name in the step's directory holds the entry of that identity,
// and birth where the host keeps it, so that nothing made since under a
// freed number passes for it.
bool Holds(const Step& step, const std::string& name, const host::Identity& identity, const struct timespec& born) {
  host::Identity now;
  return IdentityAt(step.dir.Get(), name, now) && now == identity &&
         SameTime(host::BirthOf({host::Duplicate(step.dir.Get()), name}), born);
}

// Whether the hidden name holds what the run left at the name, as the check
// found it there.
bool HoldsWhatTheRunLeft(const Step& step, const std::string& hidden) {
  return Holds(step, hidden, step.left, step.leftBorn);
}

// Whether the hidden name holds what the undo made to come back.
bool HoldsWhatComesBack(const Step& step) { return Holds(step, step.hidden, step.made, step.madeBorn); }

// Keeps the identity of what the undo has just made under the hidden name.
int NoteMade(Step& step) {
  if (!IdentityAt(step.dir.Get(), step.hidden, step.made)) return errno;
  step.madeBorn = host::BirthOf({host::Duplicate(step.dir.Get()), step.hidden});
  return 0;
}

// Writes what is to come back under a hidden name beside the name: the old
// file with its date, permissions (never setuid, setgid or sticky), owner
// (where the user could have given it) and marks, or the old link. 0 or the
// errno.
int Prepare(Step& step) {
  const EntryState& before = *step.record->before;
  const int dir = step.dir.Get();
  if (before.kind == Kind::Link) {
    for (;;) {
      step.hidden = host::RandomHiddenName();
      if (symlinkat(before.linkText.c_str(), dir, step.hidden.c_str()) == 0) break;
      if (errno != EEXIST) return errno;
    }
    step.prepared = true;
    return NoteMade(step);
  }
  int fd = -1;
  while (fd < 0) {
    step.hidden = host::RandomHiddenName();
    fd = host::HostCreateAt(dir, step.hidden, O_RDWR | O_EXCL | O_NOFOLLOW, 0600);
    if (fd < 0 && errno != EEXIST) return errno;
  }
  step.prepared = true;
  if (const int error = NoteMade(step)) {
    host::HostClose(fd);
    return error;
  }
  std::vector<char> buffer(65536);
  int error = 0;
  for (off_t at = 0; !error;) {
    const ssize_t got = pread(step.saved.Get(), buffer.data(), buffer.size(), at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    std::size_t written = 0;
    error = host::WriteAll(fd, buffer.data(), static_cast<std::size_t>(got), written);
    at += got;
  }
  // The marks go before the permissions: a file that is read-only takes
  // none from a user who is not root.
  if (!error && MayGiveOwner(before.uid, before.gid) && fchown(fd, before.uid, before.gid) != 0) error = errno;
  if (!error && before.marks && !host::WriteMarks(fd, *before.marks)) error = errno;
  if (!error && fchmod(fd, before.mode & 0777) != 0) error = errno;
  if (!error && host::HostSync(fd) != 0 && errno != EINVAL) error = errno;
  const struct timespec times[2] = {{0, UTIME_OMIT}, before.mtime};
  if (!error && futimens(fd, times) != 0) error = errno;
  if (host::HostClose(fd) != 0 && !error) error = errno;
  return error;
}

// Exchanges the hidden name with the name until the hidden name holds what
// the undo made to come back, and the name whatever else is about: another
// process may change the name between two exchanges. Nothing is lost on the
// way, as an exchange moves both. False when it never comes.
bool ExchangeUntilItComesBack(Step& step) {
  constexpr int kTries = 16;
  for (int tries = 0; tries < kTries; ++tries) {
    if (HoldsWhatComesBack(step)) return true;
    if (host::HostExchangeAt(step.dir.Get(), step.hidden, step.Name()) != 0) return false;
  }
  return HoldsWhatComesBack(step);
}

// Moves what a name holds to a hidden name and checks it: what the run left
// there stays under the hidden name; anything else goes back. 0, EEXIST
// when the name could not be taken, or ESTALE when it held something else.
int TakeAway(Step& step, std::string& hidden) {
  const int dir = step.dir.Get();
  hidden = host::RandomHiddenName();
  if (const int error = host::MoveToFreeName(dir, step.Name(), dir, hidden)) return error;
  if (HoldsWhatTheRunLeft(step, hidden)) return 0;
  host::MoveToFreeName(dir, hidden, dir, step.Name());
  hidden.clear();
  return ESTALE;
}

// Makes one step's move. 0 or the errno (ESTALE for a name that no longer
// holds what the run left there).
int Move(Step& step) {
  const int dir = step.dir.Get();
  const std::string& name = step.Name();
  switch (step.action) {
    case Action::Replace: {
      if (host::HostExchangeAt(dir, step.hidden, name) == 0) {
        if (HoldsWhatTheRunLeft(step, step.hidden)) {
          step.exchanged = true;
          return 0;
        }
        ExchangeUntilItComesBack(step);
        return ESTALE;
      }
      if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
      // Where names cannot be exchanged, what the run left goes to a hidden
      // name of its own first, and the old file then takes the free name.
      std::string left;
      if (const int error = TakeAway(step, left)) return error;
      if (const int error = host::MoveToFreeName(dir, step.hidden, dir, name)) {
        host::MoveToFreeName(dir, left, dir, name);
        return error;
      }
      step.hidden = left;
      return 0;
    }
    case Action::Restore: {
      const int error = host::MoveToFreeName(dir, step.hidden, dir, name);
      if (!error) step.hidden.clear();
      return error;
    }
    case Action::Remove:
    case Action::RemoveDirectory:
      return TakeAway(step, step.hidden);
  }
  return EINVAL;
}

// Takes a move back: the name as it was before the undo, as far as another
// process that changes the name meanwhile lets it. What comes back under
// the hidden name is checked before it is removed (RemoveHidden).
void TakeBack(Step& step) {
  const int dir = step.dir.Get();
  const std::string& name = step.Name();
  if (step.action == Action::Replace) {
    if (step.exchanged) {
      ExchangeUntilItComesBack(step);
    } else {
      // Moved without an exchange: what the run left went to a hidden name
      // of its own, and goes back once the old file is out of the name.
      const std::string left = step.hidden;
      step.hidden = host::RandomHiddenName();
      host::MoveToFreeName(dir, name, dir, step.hidden);
      host::MoveToFreeName(dir, left, dir, name);
    }
  } else if (step.action == Action::Restore) {
    step.hidden = host::RandomHiddenName();
    host::MoveToFreeName(dir, name, dir, step.hidden);
  } else if (host::MoveToFreeName(dir, step.hidden, dir, name) == 0) {
    step.hidden.clear();
  }
  step.moved = false;
}

// Removes what a hidden name holds, known by its identity: what the run had
// left, once the undo is done; what was made to come back, where the undo
// gives up. Anything else is another process's, put at the name while the
// undo ran: it goes back to the name where that is free, and is never
// removed. A directory goes only when it is empty; one that is not
// (something was put into it during the undo) goes back to its name. False
// for that.
bool RemoveHidden(Step& step) {
  if (step.hidden.empty()) return true;
  const int dir = step.dir.Get();
  bool removed = true;
  if (step.action == Action::RemoveDirectory && step.moved) {
    if (unlinkat(dir, step.hidden.c_str(), AT_REMOVEDIR) != 0) {
      host::MoveToFreeName(dir, step.hidden, dir, step.Name());
      removed = false;
    }
  } else if (step.moved ? HoldsWhatTheRunLeft(step, step.hidden) : HoldsWhatComesBack(step)) {
    unlinkat(dir, step.hidden.c_str(), 0);
  } else {
    host::MoveToFreeName(dir, step.hidden, dir, step.Name());
  }
  step.hidden.clear();
  return removed;
}

void SetDirectoryDate(int dirFd, const struct timespec& time) {
  const host::Fd fd(host::OpenAt(dirFd, "", O_RDONLY | O_DIRECTORY));
  const struct timespec times[2] = {{0, UTIME_OMIT}, time};
  if (fd) futimens(fd.Get(), times);
}

// The journal of a run taken back goes first out of sight, then away.
void RemoveJournal(int folderFd, const std::string& name) {
  const std::string hidden = "." + name;
  if (renameat(folderFd, name.c_str(), folderFd, hidden.c_str()) == 0) RemoveRunFolder(folderFd, hidden);
}

std::string Told(const Step& step) {
  static const char* const kDone[] = {" put back", " made again", " removed", " removed"};
  return step.Label() + kDone[static_cast<int>(step.action)];
}

std::string Reason(const Step& step, int error) {
  if (error == ESTALE) return step.Label() + " changed while it was being taken back";
  if (error == EEXIST) return step.Label() + " was taken while it was being taken back";
  return step.Label() + ": " + std::strerror(error);
}

void Undo(int folderFd, const RunJournal& journal, UndoResult& result) {
  Plan plan(journal);
  std::vector<Step> steps = plan.Check();
  // From here on, names move: a signal waits until the undo has finished or
  // changed nothing.
  const host::SignalsBlocked blocked;
  std::vector<std::pair<host::Fd, struct timespec>> datesNow;
  for (const auto& [dir, time] : plan.Dates()) {
    struct stat info {};
    if (fstat(dir.Get(), &info) == 0) datesNow.emplace_back(host::Duplicate(dir.Get()), info.st_mtim);
  }
  auto giveUp = [&](const Step& failed, int error) {
    for (Step& step : steps)
      if (step.moved) TakeBack(step);
    for (Step& step : steps) RemoveHidden(step);
    for (const auto& [dir, time] : datesNow) SetDirectoryDate(dir.Get(), time);
    throw Refusal(Reason(failed, error));
  };
  for (Step& step : steps) {
    if (step.action != Action::Replace && step.action != Action::Restore) continue;
    if (const int error = Prepare(step)) giveUp(step, error);
  }
  // What the run did last is taken back first: what it made in a directory
  // before the directory.
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
    if (const int error = Move(*step)) giveUp(*step, error);
    step->moved = true;
  }
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
    const bool removed = RemoveHidden(*step);
    result.changes.push_back(removed ? Told(*step) : step->Label() + " kept: something was put into it meanwhile");
  }
  std::reverse(result.changes.begin(), result.changes.end());
  for (const auto& [dir, time] : plan.Dates()) SetDirectoryDate(dir.Get(), time);
  RemoveJournal(folderFd, journal.name);
}

}  // namespace

UndoResult UndoLastRun(const std::string& program) {
  UndoResult result;
  std::string problem;
  const host::Fd folder = OpenJournalFolder(false, problem);
  if (!folder) {
    if (!problem.empty()) {
      result.outcome = UndoResult::Outcome::Refused;
      result.reason = "the journals cannot be read: " + problem;
    }
    return result;
  }
  for (const std::string& name : RunFoldersOf(folder.Get(), program)) {
    RunJournal journal;
    const bool read = ReadJournal(folder.Get(), name, journal, problem);
    if (read && !OnTheseDrives(journal)) continue;
    result.runStarted = StartOfRun(name);
    try {
      if (!read) throw Refusal(problem);
      Undo(folder.Get(), journal, result);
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
