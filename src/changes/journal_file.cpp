// Reading a run's journal back, as input from outside.
#include "changes/journal_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <sstream>

#include "changes/journal_text.h"
#include "host/place.h"

namespace changes {
namespace {

// A journal larger than this is no journal of ours.
constexpr off_t kLargestJournal = 64 << 20;
// Nor is a label longer than this.
constexpr std::size_t kLongestLabel = 256;

// One component of a host path: not empty, no "/", no NUL, not "." or "..".
bool IsHostName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// A name as a message shows it: printable bytes only, none of which a
// terminal takes as a command.
bool IsLabel(const std::string& label) {
  // Only control bytes below 0x20 and DEL are refused; bytes from 0x80 up pass.
  if (label.empty() || label.size() > kLongestLabel) return false;
  for (const unsigned char c : label)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

bool ReadDrive(std::istream& fields, int& drive) {
  std::string letter;
  if (!(fields >> letter) || letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z') return false;
  // The letter maps to 0 for A through 25 for Z, as ChangedName::drive counts drives.
  drive = letter[0] - 'A';
  return true;
}

bool ReadRoute(std::istream& fields, std::vector<std::string>& route) {
  std::string field;
  // Once the field is split into names, each must be a single host component, so no route holds
  // "..", "." or a "/" inside a name.
  if (!(fields >> field) || !ReadRouteField(field, route)) return false;
  for (const std::string& name : route)
    if (!IsHostName(name)) return false;
  return true;
}

bool Ended(std::istream& fields) {
  std::string rest;
  return !(fields >> rest);
}

// The rest of a line, as a state.
bool ReadState(std::istream& fields, EntryState& state) {
  std::string rest;
  // The rest of the line keeps its leading space, which the stream in Decode skips.
  std::getline(fields, rest);
  return EntryState::Decode(rest, state);
}

// The journal's text, read whole from the run folder: a regular file,
// opened without following a link or waiting on a writer.
bool ReadJournalText(int runFd, std::string& text) {
  const host::Fd file(host::OpenAt(runFd, kJournalFile, O_RDONLY | O_NONBLOCK));
  struct stat info {};
  // Anything that is not a regular file, or is larger than the limit, is refused before the buffer
  // is sized from st_size.
  if (!file || fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kLargestJournal)
    return false;
  text.assign(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t now = pread(file.Get(), text.data() + got, text.size() - got, static_cast<off_t>(got));
    // A read of zero, as when the file shrank after fstat, fails instead of giving short text.
    // pread leaves the descriptor's offset alone.
    if (now <= 0) return false;
    got += static_cast<std::size_t>(now);
  }
  return true;
}

}  // namespace

// The journal is reset first, and the run's folder stays open in journal.folder. Lines are checked
// in order, so a drive must be declared before any dir or touch line on it, and a touch must come
// before its before and after lines. The first bad line stops the read.
bool ReadJournal(int folderFd, const std::string& name, RunJournal& journal, std::string& problem) {
  journal = RunJournal{};
  journal.name = name;
  journal.folder = host::Fd(host::OpenAt(folderFd, name, O_RDONLY | O_DIRECTORY));
  std::string text;
  if (!journal.folder || !ReadJournalText(journal.folder.Get(), text)) {
    problem = "the journal of that run cannot be read";
    return false;
  }
  std::istringstream in(text);
  std::string line;
  // rfind from position 0 checks only the start of the line, which must be the header followed by
  // a space.
  if (!std::getline(in, line) || line.rfind(std::string(kJournalHeader) + " ", 0) != 0) {
    problem = "the journal of that run is not one this version reads";
    return false;
  }
  // With the header as a character array, sizeof counts its closing NUL, so the offset also passes
  // the space: a header "J" and the line "J prog" give "prog".
  journal.program = line.substr(sizeof kJournalHeader);
  std::map<int, JournalRecord*> byId;
  std::set<std::pair<int, std::vector<std::string>>> touched;
  int lineNumber = 1;
  auto refuse = [&] {
    problem = "the journal of that run is damaged at line " + std::to_string(lineNumber);
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNumber;
    std::istringstream fields(line);
    std::string word;
    fields >> word;
    if (word == "drive") {
      int drive = 0;
      std::string hex, hostDir;
      // Each drive letter may appear once, with a host directory that is absolute and has no NUL
      // byte.
      if (!ReadDrive(fields, drive) || !(fields >> hex) || !Unhex(hex, hostDir) || !Ended(fields) ||
          hostDir.empty() || hostDir[0] != '/' || hostDir.find('\0') != std::string::npos ||
          !journal.drives.emplace(drive, hostDir).second)
        return refuse();
    } else if (word == "dir") {
      JournalDirectory directory;
      unsigned long long device = 0, inode = 0;
      if (!ReadDrive(fields, directory.drive) || !ReadRoute(fields, directory.route) ||
          !(fields >> device >> inode >> directory.born.tv_sec >> directory.born.tv_nsec >> directory.time.tv_sec >>
            directory.time.tv_nsec) ||
          !Ended(fields) ||
          !journal.drives.count(directory.drive))
        return refuse();
      directory.identity = {static_cast<dev_t>(device), static_cast<ino_t>(inode)};
      journal.directories.push_back(directory);
    } else if (word == "touch") {
      JournalRecord record;
      std::string nameHex, labelHex;
      // Ids run 1, 2, 3 in file order, so id n is records[n-1]. Each drive and path may be touched
      // only once.
      if (!(fields >> record.id) || record.id != static_cast<int>(journal.records.size()) + 1 ||
          !ReadDrive(fields, record.name.drive) || !ReadRoute(fields, record.name.route) ||
          !(fields >> nameHex >> labelHex) || !Unhex(nameHex, record.name.name) || !IsHostName(record.name.name) ||
          !Unhex(labelHex, record.name.label) || !IsLabel(record.name.label) || !Ended(fields) ||
          !journal.drives.count(record.name.drive) ||
          !touched.insert({record.name.drive, record.name.Path()}).second)
        return refuse();
      journal.records.push_back(record);
    } else if (word == "before" || word == "after") {
      int id = 0;
      EntryState state;
      // A state may only name a record that is already touched.
      if (!(fields >> id) || id < 1 || id > static_cast<int>(journal.records.size()) || !ReadState(fields, state))
        return refuse();
      JournalRecord& record = journal.records[static_cast<std::size_t>(id - 1)];
      if (word == "before") {
        // before comes once and ahead of any after; after needs a before.
        if (record.before || record.after) return refuse();
        record.before = state;
      } else {
        if (!record.before) return refuse();
        record.after = state;
      }
    } else if (word == "incomplete") {
      std::string hex, reason;
      if (!(fields >> hex) || !Unhex(hex, reason) || !IsLabel(reason) || !Ended(fields)) return refuse();
      journal.incomplete.push_back(reason);
    } else if (word == "end") {
      if (!Ended(fields)) return refuse();
    } else {
      // Any other word, an empty line included, counts as damage.
      return refuse();
    }
  }
  return true;
}

}  // namespace changes
