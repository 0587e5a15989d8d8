// The run's journal: a directory per run outside every drive, holding one
// text file of records ("journal") and, for each file the run changed, the
// bytes it held before ("<id>.bytes"). The journal's own files are written
// with plain calls: it is no file of DOS's, and a failure to write it never
// changes what the run does on the drives; it only makes the run one that
// cannot be taken back.
#include "dos/run_journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>

#include "dos/dos_state.h"

namespace dos {
namespace {

// The records file's name inside each run's directory; ReadJournal opens the same name.
constexpr char kJournalFile[] = "journal";
// First line of every records file, followed by a space and the program; ReadJournal rejects a
// file that does not start with it.
constexpr char kHeader[] = "morva-journal 1";

// State of the one journal the process keeps, reset by StartJournal and EndJournal; nothing is
// written to disk until the first JournalBefore opens the run through OpenRun.
struct Journal {
  bool started = false;
  // Turns false at the first failed write or MarkIncomplete and never back until a reset; from
  // then on Append writes nothing and JournalBefore and JournalAfter return at once.
  bool complete = true;
  std::string program;
  std::string directory;  // the run's, once made
  detail::Fd records;
  // Ids are handed out from 1 upwards, one per DOS path, and name both the record lines and the
  // "<id>.bytes" copies.
  int lastId = 0;
  std::map<std::string, int> ids;  // by DOS path
  std::map<int, detail::KnownBytes> known;  // by id: what the name held when last journalled
  // Parent directories and drives already journalled, so each gets its "dirtime" or "drive" line
  // only once per run.
  std::set<std::string> directories;
  std::set<int> drives;
};

Journal& TheJournal() {
  static Journal journal;
  return journal;
}

// Two lowercase digits per byte, high half first: byte 200 gives "c8". Keeps names and link text
// free of spaces, so the journal's whitespace-split fields read back whole.
std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const unsigned char byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

// Reverses Hex two characters at a time; an odd length or a non-hex pair fails and leaves bytes
// partly filled.
bool Unhex(const std::string& text, std::string& bytes) {
  if (text.size() % 2 != 0) return false;
  bytes.clear();
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const std::string pair = text.substr(i, 2);
    char* end = nullptr;
    const unsigned long value = std::strtoul(pair.c_str(), &end, 16);
    if (*end != '\0') return false;
    bytes += static_cast<char>(value);
  }
  return true;
}

// Retries a write that a signal interrupted and carries on after a short write; a write that moves
// no bytes counts as a failure.
bool WriteWhole(int fd, const char* data, std::size_t count) {
  while (count > 0) {
    const ssize_t put = write(fd, data, count);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    data += put;
    count -= static_cast<std::size_t>(put);
  }
  return true;
}

// Makes each prefix ending before a slash, starting past the leading one: "/home/u/x" makes
// "/home", "/home/u", then "/home/u/x". A prefix that already exists is taken as it is.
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
  // Fixed-width fields make names compare as text in time order, which JournalsOf relies on when
  // it sorts; the trailing dash separates the pid from the program name JournalsOf matches on.
  std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d.%09ld-%ld-", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, now.tv_nsec,
                static_cast<long>(getpid()));
  return text + program;
}

// Adds the newline itself; a failed write marks the journal incomplete rather than reporting to
// the caller.
void Append(Journal& journal, const std::string& line) {
  if (!journal.complete) return;
  const std::string text = line + "\n";
  if (!WriteWhole(journal.records.Get(), text.data(), text.size())) journal.complete = false;
}

// Writes an "incomplete" line only while the records file is open and still writable, so a reader
// sees it; otherwise only the flag changes.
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
  // No EEXIST allowance here: each run needs a directory of its own, and O_EXCL below likewise
  // refuses an existing records file.
  if (mkdir(directory.c_str(), 0700) != 0) return false;
  journal.directory = directory;
  journal.records.Reset(open((directory + "/" + kJournalFile).c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600));
  if (!journal.records) return false;
  Append(journal, std::string(kHeader) + " " + journal.program);
  // A failed header write makes the whole opening fail.
  return journal.complete;
}

// Seconds and nanoseconds as two space-separated fields, which Decode and ReadJournal read back
// with two extractions.
std::string TimeText(const struct timespec& time) {
  return std::to_string(time.tv_sec) + " " + std::to_string(time.tv_nsec);
}

}  // namespace

// Only absolute settings count; with neither XDG_STATE_HOME nor HOME absolute the empty result
// makes OpenRun fail and JournalsOf find nothing.
std::string JournalDirectory() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') return std::string(state) + "/morva/journal";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/state/morva/journal";
  return "";
}

// Discards any previous run's state; the directory is made lazily, so a run that changes nothing
// leaves none.
void StartJournal(const std::string& program) {
  Journal& journal = TheJournal();
  journal = Journal{};
  journal.started = true;
  journal.program = program;
}

// Ends the records with "end", then prunes this program's runs: JournalsOf lists them newest
// first, so all but the first kKeptRuns are removed.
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
  // Pruning happens only for a journal StartJournal began.
  if (!started) return;
  const std::vector<std::string> runs = detail::JournalsOf(program);
  for (std::size_t i = kKeptRuns; i < runs.size(); ++i) detail::RemoveTreeAt(AT_FDCWD, runs[i]);
}

namespace detail {

namespace {

constexpr std::uint64_t kHashPrime = 0x9E3779B97F4A7C15ull;

// One step of the hash: xor in the word, multiply by the odd constant, then fold the high bits
// back with a shift of 29.
std::uint64_t MixWord(std::uint64_t hash, std::uint64_t word) {
  hash = (hash ^ word) * kHashPrime;
  return hash ^ (hash >> 29);
}

}  // namespace

void BytesHash::Add(const char* data, std::size_t count) {
  // Four lanes of whole words straight from the bytes, as a file's blocks
  // come: the lanes do not wait on each other.
  if (filled_ == 0 && words_ % 4 == 0) {
    // Taken only with no partial word and a lane count that is a multiple of four, so word i goes
    // to lane i exactly as four Mix calls would; the hash thus does not depend on how the bytes
    // are split into calls. Words are loaded in host byte order.
    for (; count >= 4 * sizeof word_; data += 4 * sizeof word_, count -= 4 * sizeof word_) {
      std::uint64_t words[4];
      std::memcpy(words, data, sizeof words);
      for (int lane = 0; lane < 4; ++lane) lanes_[lane] = MixWord(lanes_[lane], words[lane]);
      words_ += 4;
    }
  }
  // Leftover bytes, or every byte when the fast path is not taken, fill word_ one piece at a time.
  while (count > 0) {
    const std::size_t take = std::min(count, sizeof word_ - filled_);
    std::memcpy(reinterpret_cast<char*>(&word_) + filled_, data, take);
    filled_ += take;
    data += take;
    count -= take;
    if (filled_ == sizeof word_) Mix();
  }
}

// Works on a copy, so more bytes can still be added afterwards. The partial word is mixed with its
// unfilled bytes zero, as Mix left them.
std::uint64_t BytesHash::Value() const {
  BytesHash end = *this;
  const std::uint64_t tail = end.filled_;
  if (end.filled_ > 0) end.Mix();
  // Folding in the word count and the tail length keeps "abc" apart from "abc" plus a zero byte:
  // tails of 3 and 4.
  std::uint64_t hash = MixWord(end.words_, tail);
  for (const std::uint64_t lane : end.lanes_) hash = MixWord(hash, lane);
  return hash;
}

// Sends the full word to lane words_ % 4, so consecutive words rotate over the four lanes.
void BytesHash::Mix() {
  lanes_[words_ % 4] = MixWord(lanes_[words_ % 4], word_);
  ++words_;
  word_ = 0;
  filled_ = 0;
}

// One space-separated line per state; a file's line ends in "=" and its attribute bytes in hex, or
// "-" when it had none.
std::string EntryState::Encode() const {
  switch (kind) {
    case Kind::Absent: return "absent";
    case Kind::Directory: return std::string("dir ") + TimeText(mtime) + " " + std::to_string(mode);
    case Kind::Link: return std::string("link ") + Hex(linkText);
    case Kind::File: break;
  }
  char hashText[17];
  std::snprintf(hashText, sizeof hashText, "%016llx", static_cast<unsigned long long>(hash));
  return std::string("file ") + std::to_string(size) + " " + TimeText(mtime) + " " + std::to_string(mode) + " " +
         std::to_string(uid) + " " + std::to_string(gid) + " " + hashText + " " +
         (marks ? std::string("=") + Hex(*marks) : std::string("-"));
}

// Reads what Encode wrote; an unknown kind or a missing field fails. A fresh state is set first,
// so fields a kind lacks stay zero.
bool EntryState::Decode(const std::string& text, EntryState& state) {
  std::istringstream in(text);
  std::string kind;
  in >> kind;
  state = EntryState{};
  if (kind == "absent") return true;
  if (kind == "dir") {
    state.kind = Kind::Directory;
    return static_cast<bool>(in >> state.mtime.tv_sec >> state.mtime.tv_nsec >> state.mode);
  }
  if (kind == "link") {
    state.kind = Kind::Link;
    std::string hex;
    return (in >> hex) && Unhex(hex, state.linkText);
  }
  if (kind != "file") return false;
  state.kind = Kind::File;
  std::string hashText, marksText;
  if (!(in >> state.size >> state.mtime.tv_sec >> state.mtime.tv_nsec >> state.mode >> state.uid >>
        state.gid >> hashText >> marksText))
    return false;
  // The hash always has sixteen hex digits, as Encode pads it.
  state.hash = std::strtoull(hashText.c_str(), nullptr, 16);
  if (marksText == "-") return true;
  std::string marks;
  // A lone "=" decodes to marks that are present but empty, which compares unequal to "-".
  if (marksText[0] != '=' || !Unhex(marksText.substr(1), marks)) return false;
  state.marks = marks;
  return true;
}

// Directories compare equal whatever their time and mode, and absent entries always do; only files
// compare their metadata, hash and attributes.
bool EntryState::operator==(const EntryState& other) const {
  if (kind != other.kind) return false;
  switch (kind) {
    case Kind::Absent:
    case Kind::Directory:
      return true;
    case Kind::Link:
      return linkText == other.linkText;
    case Kind::File:
      return size == other.size && mtime.tv_sec == other.mtime.tv_sec &&
             mtime.tv_nsec == other.mtime.tv_nsec && mode == other.mode && uid == other.uid &&
             gid == other.gid && hash == other.hash && marks == other.marks;
  }
  return false;
}

namespace {

// Reads a file to its end for its size and hash, copying the bytes on
// where copyTo is open.
bool ReadBytes(int fd, EntryState& state, int copyTo) {
  BytesHash hash;
  // Reads in 64 KiB blocks; size is added to what the caller reset to zero.
  std::vector<char> buffer(65536);
  for (;;) {
    const ssize_t got = read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    hash.Add(buffer.data(), static_cast<std::size_t>(got));
    state.size += static_cast<std::uint64_t>(got);
    if (copyTo >= 0 && !WriteWhole(copyTo, buffer.data(), static_cast<std::size_t>(got))) return false;
  }
  state.hash = hash.Value();
  return true;
}

}  // namespace

// Gives true with an absent state when the name is missing; any other stat failure, or an entry
// that is neither directory, link nor regular file, gives false.
bool ReadEntryState(const HostTarget& target, EntryState& state, int copyTo, KnownBytes* known) {
  state = EntryState{};
  const HostPlace& place = target.place;
  struct stat info {};
  // AT_SYMLINK_NOFOLLOW records a link as itself, not its target.
  if (fstatat(place.dir.Get(), place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT;
  state.mtime = info.st_mtim;
  state.mode = info.st_mode & 07777;
  if (S_ISDIR(info.st_mode)) {
    state.kind = EntryState::Kind::Directory;
    return true;
  }
  if (S_ISLNK(info.st_mode)) {
    state.kind = EntryState::Kind::Link;
    std::string text(4096, '\0');
    const ssize_t length = readlinkat(place.dir.Get(), place.name.c_str(), text.data(), text.size());
    if (length < 0) return false;
    state.linkText = text.substr(0, static_cast<std::size_t>(length));
    return true;
  }
  if (!S_ISREG(info.st_mode)) return false;
  state.kind = EntryState::Kind::File;
  // The file is opened and checked again as a regular file, and its metadata retaken from the open
  // descriptor, since the name can change between the look and the open.
  const Fd file(OpenPlace(place, O_RDONLY | O_NONBLOCK));
  if (!file || fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  state.mtime = info.st_mtim;
  state.mode = info.st_mode & 07777;
  state.uid = info.st_uid;
  state.gid = info.st_gid;
  // Reading is skipped only when nothing is being copied and the file keeps the device, inode,
  // size and modification time cached with its hash.
  const bool unchanged = known && copyTo < 0 && known->device == info.st_dev && known->inode == info.st_ino &&
                         known->size == static_cast<std::uint64_t>(info.st_size) &&
                         known->mtime.tv_sec == info.st_mtim.tv_sec && known->mtime.tv_nsec == info.st_mtim.tv_nsec;
  if (unchanged) {
    state.size = known->size;
    state.hash = known->hash;
  } else if (!ReadBytes(file.Get(), state, copyTo)) {
    return false;
  }
  // The cache is refreshed after each read, so the next look at an unchanged file reuses this
  // hash.
  if (known) *known = {info.st_dev, info.st_ino, state.size, info.st_mtim, state.hash};
  char marks[128];
  // The DOS attributes come from this extended attribute, up to 128 bytes; when it cannot be read,
  // marks stay unset and encode as "-".
  const ssize_t length = fgetxattr(file.Get(), "user.DOSATTRIB", marks, sizeof marks);
  if (length >= 0) state.marks = std::string(marks, static_cast<std::size_t>(length));
  return true;
}


// Records a name's state before its first change in the run, with a copy of a file's bytes; later
// changes to the same DOS path add nothing here.
void JournalBefore(const DosPath& path) {
  Journal& journal = TheJournal();
  if (!journal.started || !journal.complete) return;
  const std::string key = DosForm(path);
  if (journal.ids.count(key)) return;
  HostTarget target;
  // A name that does not resolve is not changed either: the change fails.
  if (ResolveHost(path, target) != 0) return;
  if (!OpenRun(journal)) return MarkIncomplete(journal);
  // The drive's host root is recorded the first time one of its names changes.
  if (journal.drives.insert(path.drive).second)
    Append(journal, std::string("drive ") + static_cast<char>('A' + path.drive) + " " +
                        Hex(State().drives[path.drive].hostRoot));
  DosPath parent = path;
  parent.parts.pop_back();
  struct stat directory {};
  // The parent's modification time is taken from the directory the name resolved into, once per
  // parent.
  if (journal.directories.insert(DosForm(parent)).second && fstat(target.place.dir.Get(), &directory) == 0)
    Append(journal, std::string("dirtime ") + DosForm(parent) + " " + TimeText(directory.st_mtim));
  const int id = ++journal.lastId;
  journal.ids[key] = id;
  const std::string bytesPath = journal.directory + "/" + std::to_string(id) + ".bytes";
  Fd bytes(open(bytesPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  EntryState state;
  if (!bytes || !ReadEntryState(target, state, bytes.Get())) return MarkIncomplete(journal);
  // Only regular files keep their ".bytes" copy; a missing name, directory or link leaves none.
  if (state.kind != EntryState::Kind::File) unlink(bytesPath.c_str());
  Append(journal, std::string("before ") + std::to_string(id) + " " + key + " " + Hex(target.place.name) + " " +
                      state.Encode());
}

// Appends a name's state after a change; written, when given, is what the caller wrote, so the
// identity check can spare rereading it.
void JournalAfter(const DosPath& path, const KnownBytes* written) {
  Journal& journal = TheJournal();
  if (!journal.started || !journal.complete) return;
  const auto found = journal.ids.find(DosForm(path));
  if (found == journal.ids.end()) return;
  if (written) journal.known[found->second] = *written;
  HostTarget target;
  EntryState state;
  if (ResolveHost(path, target) != 0 || !ReadEntryState(target, state, -1, &journal.known[found->second]))
    return MarkIncomplete(journal);
  // A name changed again gets another "after" line; ReadJournal keeps the last.
  Append(journal, std::string("after ") + std::to_string(found->second) + " " + state.Encode());
}

// Finds this program's runs by the "-<program>" ending and skips dot entries.
std::vector<std::string> JournalsOf(const std::string& program) {
  std::vector<std::string> runs;
  const std::string base = JournalDirectory();
  DIR* listing = base.empty() ? nullptr : opendir(base.c_str());
  if (!listing) return runs;
  const std::string ending = "-" + program;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name[0] != '.' && name.size() > ending.size() &&
        name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
      runs.push_back(base + "/" + name);
  }
  closedir(listing);
  // Sorting backwards puts the newest run first, as the timestamped names sort in start order.
  std::sort(runs.rbegin(), runs.rend());
  return runs;
}

// Fails on a missing header or a malformed known line; lines of other words, "end" among them, are
// passed over.
bool ReadJournal(const std::string& directory, RunJournal& journal) {
  journal = RunJournal{};
  journal.directory = directory;
  std::ifstream in(directory + "/" + kJournalFile);
  std::string line;
  if (!std::getline(in, line) || line.rfind(kHeader, 0) != 0) return false;
  // sizeof counts the terminating zero, one more than the header's length, so this also skips the
  // space before the program.
  journal.program = line.substr(sizeof kHeader);
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string word;
    fields >> word;
    if (word == "drive") {
      std::string letter, hex, host;
      if (!(fields >> letter >> hex) || letter.size() != 1 || !Unhex(hex, host)) return false;
      journal.drives[letter[0]] = host;
    } else if (word == "dirtime") {
      std::string path;
      struct timespec time {};
      if (!(fields >> path >> time.tv_sec >> time.tv_nsec)) return false;
      journal.directoryTimes[path] = time;
    } else if (word == "before") {
      JournalRecord record;
      std::string hostName, rest;
      if (!(fields >> record.id >> record.dosPath >> hostName) || !Unhex(hostName, record.hostName) ||
          !std::getline(fields, rest) || !EntryState::Decode(rest, record.before))
        return false;
      journal.records.push_back(record);
    } else if (word == "after") {
      int id = 0;
      std::string rest;
      EntryState state;
      if (!(fields >> id) || !std::getline(fields, rest) || !EntryState::Decode(rest, state)) return false;
      // Every record with the id takes the state, a later line overwriting an earlier one.
      for (JournalRecord& record : journal.records)
        if (record.id == id) record.after = state;
    } else if (word == "incomplete") {
      journal.complete = false;
    }
  }
  // A run that a signal ended has journalled every change it finished: it
  // has no "end" line, and it can be taken back all the same.
  return true;
}

// The copy JournalBefore made; it exists only for names that were regular files before.
std::string SavedBytesPath(const RunJournal& journal, int id) {
  return journal.directory + "/" + std::to_string(id) + ".bytes";
}

}  // namespace detail
}  // namespace dos
