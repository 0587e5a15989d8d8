// The journals' folder and its run folders.
#include "changes/journal_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "changes/journal_file.h"
#include "host/place.h"

namespace changes {
namespace {

// The folder the journals' own folders go into: the user's state folder.
std::string StateFolder() {
  // A relative or empty XDG_STATE_HOME is passed over, and so is a relative HOME. The effective
  // user's password entry comes last. An empty result means there is no folder to use.
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') return state;
  const char* home = std::getenv("HOME");
  std::string homeDir = home && home[0] == '/' ? home : "";
  if (homeDir.empty())
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/')
      homeDir = entry->pw_dir;
  return homeDir.empty() ? "" : homeDir + "/.local/state";
}

// Makes the state folder and those above it where they are missing, as
// the user's own.
bool MakeFolders(const std::string& path) {
  // Each pass makes the prefix up to the next slash, searching past the leading one. For
  // "/home/u/.local/state" it makes "/home", "/home/u" and "/home/u/.local", then the whole path
  // once find returns npos. A prefix that exists is passed over; any other failure stops with
  // errno set.
  for (std::size_t slash = 1; slash != std::string::npos;) {
    slash = path.find('/', slash + 1);
    if (mkdir(path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// Opens one of the journals' own folders in an open folder, never through a
// link, making it where it is missing.
host::Fd OpenPrivateFolder(int parentFd, const std::string& name, bool make, const std::string& path,
                           std::string& problem) {
  // EEXIST is accepted, so a folder already there goes through the same checks as a new one.
  if (make && mkdirat(parentFd, name.c_str(), 0700) != 0 && errno != EEXIST) {
    problem = path + " cannot be made: " + std::strerror(errno);
    return host::Fd();
  }
  host::Fd folder(host::OpenAt(parentFd, name, O_RDONLY | O_DIRECTORY));
  struct stat info {};
  // When not making, a missing folder returns an invalid Fd with problem left untouched, which
  // callers read as simply absent.
  if (!folder && !make && errno == ENOENT) return host::Fd();
  if (!folder || fstat(folder.Get(), &info) != 0) {
    problem = path + (errno == ELOOP || errno == ENOTDIR ? " is no folder of its own" : " cannot be opened") + ": " +
              std::strerror(errno);
    return host::Fd();
  }
  // The owner and mode are read from the open handle, so they judge the folder that is then used.
  // A group or other bit refuses it.
  if (info.st_uid != geteuid() || (info.st_mode & 077) != 0) {
    problem = path + " is not the user's own private folder (mode 0700)";
    return host::Fd();
  }
  return folder;
}

// False when the span runs past the end, so fixed positions can be tested on a name of any length.
bool AllDigits(const std::string& text, std::size_t from, std::size_t count) {
  if (from + count > text.size()) return false;
  return std::all_of(text.begin() + static_cast<long>(from), text.begin() + static_cast<long>(from + count),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// "20261213T140211.123456789-4242-" and the program's name.
bool IsRunFolderName(const std::string& name, const std::string& program) {
  // For "20261213T140211.123456789-4242-morvain" and "morvain", the ending "-morvain" has 8
  // characters, and the fixed stamp fills positions 0 to 25. The process digits then run from 26
  // to pidEnd 30. The size must exceed 26 plus the ending, so at least one digit is required.
  const std::string ending = "-" + program;
  if (name.size() <= 26 + ending.size() || name.compare(name.size() - ending.size(), ending.size(), ending) != 0)
    return false;
  if (!AllDigits(name, 0, 8) || name[8] != 'T' || !AllDigits(name, 9, 6) || name[15] != '.' ||
      !AllDigits(name, 16, 9) || name[25] != '-')
    return false;
  const std::size_t pidEnd = name.size() - ending.size();
  return pidEnd > 26 && AllDigits(name, 26, pidEnd - 26);
}

// Whether a name in a run folder is one that a run writes there.
bool IsRunFile(const std::string& name) {
  // Only "journal" and digits followed by ".bytes", such as "12.bytes", are accepted. ".bytes"
  // alone is not.
  if (name == kJournalFile) return true;
  const std::string ending = ".bytes";
  return name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0 &&
         AllDigits(name, 0, name.size() - ending.size());
}

}  // namespace

// Built from the same StateFolder as OpenJournalFolder, so messages name the folder that is
// opened.
std::string JournalFolderPath() {
  const std::string state = StateFolder();
  return state.empty() ? "" : state + "/morva/journal";
}

host::Fd OpenJournalFolder(bool make, std::string& problem) {
  const std::string state = StateFolder();
  if (state.empty()) {
    problem = "there is no home directory to keep it in (neither XDG_STATE_HOME nor HOME is set)";
    return host::Fd();
  }
  // MakeFolders leaves the failing mkdir's errno for this message.
  if (make && !MakeFolders(state)) {
    problem = state + " cannot be made: " + std::strerror(errno);
    return host::Fd();
  }
  // Only morva and journal below this folder get the owner and mode check. The O_PATH handle
  // serves as the base for the *at calls.
  const host::Fd base(open(state.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!base && !make && errno == ENOENT) return host::Fd();
  if (!base) {
    problem = state + " cannot be opened: " + std::strerror(errno);
    return host::Fd();
  }
  // morva passes its check before journal is looked for inside it.
  const host::Fd morva = OpenPrivateFolder(base.Get(), "morva", make, state + "/morva", problem);
  if (!morva) return host::Fd();
  return OpenPrivateFolder(morva.Get(), "journal", make, state + "/morva/journal", problem);
}

std::vector<std::string> RunFoldersOf(int folderFd, const std::string& program) {
  std::vector<std::string> runs;
  // The listing takes over a duplicate, so closedir leaves the caller's handle open. rewinddir
  // starts reading from the beginning.
  DIR* listing = fdopendir(host::Duplicate(folderFd).Release());
  // An unlistable folder gives an empty list, as if it held no runs.
  if (!listing) return runs;
  rewinddir(listing);
  while (const dirent* entry = readdir(listing))
    if (IsRunFolderName(entry->d_name, program)) runs.push_back(entry->d_name);
  closedir(listing);
  // Reverse order is newest first because names begin with a fixed-width UTC date and time.
  std::sort(runs.rbegin(), runs.rend());
  return runs;
}

std::string NewRunFolderName(const std::string& program) {
  struct timespec now {};
  // The UTC fields, nine-digit nanoseconds, process id and dash give the form IsRunFolderName
  // accepts.
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm utc {};
  gmtime_r(&now.tv_sec, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d.%09ld-%ld-", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, now.tv_nsec, static_cast<long>(getpid()));
  return text + program;
}

void RemoveRunFolder(int folderFd, const std::string& name) {
  // If the run folder cannot be opened or listed, its files stay and the final removal leaves a
  // non-empty folder; nothing is reported.
  const host::Fd run(host::OpenAt(folderFd, name, O_RDONLY | O_DIRECTORY));
  if (DIR* listing = run ? fdopendir(host::Duplicate(run.Get()).Release()) : nullptr) {
    std::vector<std::string> files;
    // Names are gathered first and unlinked only after closedir, so no entry goes while the
    // listing is read.
    while (const dirent* entry = readdir(listing))
      if (IsRunFile(entry->d_name)) files.push_back(entry->d_name);
    closedir(listing);
    for (const std::string& file : files) unlinkat(run.Get(), file.c_str(), 0);
  }
  // AT_REMOVEDIR removes only an empty folder, so any name IsRunFile refused keeps it.
  unlinkat(folderFd, name.c_str(), AT_REMOVEDIR);
}

}  // namespace changes
