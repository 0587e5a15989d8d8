// The drive map of a DOSBox configuration: the mount lines of its [autoexec]
// sections, read as the emulator runs them.
#include "drives/dosbox_conf.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "drives/start_error.h"

namespace drives {
namespace {

constexpr char kVariable[] = "MORVA_DOSBOX_CONF";
// The most of a line that is read: far more than any command the emulator
// takes, so that a file of any shape costs little memory.
constexpr std::size_t kLongestLine = 65536;
// How much of a longer line a message shows.
constexpr std::size_t kShownOfLongLine = 60;

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\r'; }

// A line without the blanks around it (spaces, tabs, CRs), as far as the
// reader keeps it: at most kLongestLine characters. Of a longer one it is
// known that it goes on, and whether a "]" stands in what was not kept.
struct ConfLine {
  std::string text;
  bool cut = false;
  bool bracketBeyond = false;
};

// Reads the next line (up to LF) from the file; false at its end. Blanks
// are kept only while text follows them, and never more of them than the
// line has room for.
bool ReadConfLine(std::streambuf& in, ConfLine& line) {
  line = ConfLine{};
  std::string blanks;           // blanks after the text kept so far
  bool blanksOverflow = false;  // more of them than were kept
  int c = in.sbumpc();
  if (c == std::char_traits<char>::eof()) return false;
  for (; c != std::char_traits<char>::eof() && c != '\n'; c = in.sbumpc()) {
    if (line.cut) {
      line.bracketBeyond = line.bracketBeyond || c == ']';
    } else if (IsBlank(c)) {
      if (line.text.empty()) continue;
      if (line.text.size() + blanks.size() < kLongestLine) blanks += static_cast<char>(c);
      else blanksOverflow = true;
    } else if (blanksOverflow || line.text.size() + blanks.size() >= kLongestLine) {
      line.cut = true;
      line.bracketBeyond = c == ']';
    } else {
      line.text += blanks;
      blanks.clear();
      line.text += static_cast<char>(c);
    }
  }
  return true;
}

// Where a line stands, for messages: "dosbox.conf line 12".
struct Place {
  std::string file;
  int line = 0;
  std::string text;

  std::string Name() const { return file + " line " + std::to_string(line); }

  [[noreturn]] void Fail(const std::string& problem) const {
    throw StartError(std::string(kVariable) + ": " + Name() + ": " + problem + " in \"" + text + "\"");
  }
};

// The emulator's own splitting of a command line: words separated by
// blanks, and a word that begins with a double quote runs to the next one.
std::vector<std::string> Words(const std::string& text, const Place& place) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ' || text[at] == '\t') {
      ++at;
      continue;
    }
    if (text[at] == '"') {
      const std::size_t close = text.find('"', at + 1);
      if (close == std::string::npos) place.Fail("a quote that is not closed");
      words.push_back(text.substr(at + 1, close - at - 1));
      at = close + 1;
      continue;
    }
    const std::size_t end = text.find_first_of(" \t", at);
    words.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? text.size() : end;
  }
  return words;
}

std::string HomeOf(const std::string& user) {
  if (user.empty()) {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    const struct passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
  }
  const struct passwd* entry = getpwnam(user.c_str());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

// "~" and "~user" stand for home directories, as the emulator expands them;
// a relative path is taken from the start directory.
std::string HostDirectory(const std::string& given, const std::string& startHostDir) {
  std::string path = given;
  if (!path.empty() && path[0] == '~') {
    const std::size_t slash = path.find('/');
    const std::string home = HomeOf(path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1));
    if (!home.empty()) path = home + (slash == std::string::npos ? "" : path.substr(slash));
  }
  if (!path.empty() && path[0] != '/') path = startHostDir + (startHostDir.back() == '/' ? "" : "/") + path;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::optional<char> DriveLetter(const std::string& word) {
  if (word.empty() || word.size() > 2 || (word.size() == 2 && word[1] != ':')) return std::nullopt;
  if (!std::isalpha(static_cast<unsigned char>(word[0]))) return std::nullopt;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
}

// A diskette's -size is "bytes per sector,sectors per cluster,clusters,free
// clusters"; the capacity it gives must be one that DOS formats.
DriveKind DisketteOfSize(const std::string& size, const Place& place) {
  std::array<long, 4> numbers{};
  std::size_t count = 0, at = 0;
  while (count < numbers.size()) {
    const std::size_t comma = size.find(',', at);
    const std::string field = size.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    if (field.empty() || field.size() > 6 || field.find_first_not_of("0123456789") != std::string::npos)
      break;
    numbers[count++] = std::stol(field);
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  if (count != numbers.size() || at > size.size() || size.find(',', at) != std::string::npos)
    place.Fail("a diskette -size that is not four numbers");
  switch (numbers[0] * numbers[1] * numbers[2]) {
    case 368640: return DriveKind::Floppy360;
    case 737280: return DriveKind::Floppy720;
    case 1228800: return DriveKind::Floppy1200;
    case 1474560: return DriveKind::Floppy1440;
    default: place.Fail("a diskette size that DOS does not format (360K, 720K, 1.2M or 1.44M)");
  }
}

// What one configuration file's [autoexec] sections do to the drive map.
class Reader {
 public:
  explicit Reader(std::string startHostDir) : startHostDir_(std::move(startHostDir)) {}

  void ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    struct stat info {};
    if (!in || stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
      throw StartError(std::string(kVariable) + ": the file \"" + file + "\" cannot be read");
    bool inAutoexec = false;
    ConfLine read;
    Place place{file, 0, ""};
    while (ReadConfLine(*in.rdbuf(), read)) {
      ++place.line;
      const std::string& line = read.text;
      // The emulator skips these lines in every section, [autoexec] too.
      if (line.empty() || line[0] == '#' || line[0] == '%') continue;
      if (line[0] == '[') {
        // A section's name that goes on past what was kept is no
        // "autoexec"; without a "]" the line names no section.
        const std::size_t close = line.find(']');
        if (close != std::string::npos) inAutoexec = Lower(line.substr(1, close - 1)) == "autoexec";
        else if (read.bracketBeyond) inAutoexec = false;
        continue;
      }
      if (!inAutoexec) continue;
      place.text = read.cut ? line.substr(0, kShownOfLongLine) + "..." : line;
      ReadCommand(line[0] == '@' ? Trimmed(line.substr(1)) : line, read.cut, place);
    }
    if (in.bad()) throw StartError(std::string(kVariable) + ": the file \"" + file + "\" cannot be read");
  }

  ConfDrives Result() {
    ConfDrives result;
    result.notices = notices_;
    for (auto& mount : mounts_)
      if (mount) result.mounts.push_back(*mount);
    return result;
  }

 private:
  // A command line, of which a long one has only its start (cut): that is
  // enough to tell it is no mount, and no mount is that long.
  void ReadCommand(const std::string& line, bool cut, const Place& place) {
    const std::size_t end = line.find_first_of(" \t");
    std::string command = Lower(line.substr(0, end));
    if (command.size() > 4 && command.compare(command.size() - 4, 4, ".com") == 0)
      command.resize(command.size() - 4);
    if (command != "mount" && command != "imgmount") return;
    if (cut) place.Fail("a line longer than " + std::to_string(kLongestLine) + " characters");
    const std::vector<std::string> words =
        Words(end == std::string::npos ? "" : line.substr(end), place);
    if (command == "imgmount") return ImageMount(words, place);
    Mount(words, place);
  }

  // Every imgmount makes a drive of a disk image, which the programs cannot
  // reach; it is named, and the run goes on with the other drives.
  void ImageMount(const std::vector<std::string>& words, const Place& place) {
    for (const auto& word : words) {
      if (word.empty() || word[0] == '-') continue;
      const auto letter = DriveLetter(word);
      if (letter) Notice(place, std::string(1, *letter) + ": is a disk image (imgmount), which the programs cannot use; it is left out");
      else Notice(place, "a disk image (imgmount) is no drive the programs can use; it is left out");
      return;
    }
  }

  void Mount(const std::vector<std::string>& words, const Place& place) {
    std::vector<std::string> positional;
    std::string type = "dir";
    std::optional<std::string> size;
    bool unmount = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
      const std::string word = Lower(words[i]);
      if (word.empty() || word[0] != '-') {
        positional.push_back(words[i]);
        continue;
      }
      const bool takesValue = word == "-t" || word == "-size" || word == "-freesize" ||
                              word == "-label" || word == "-usecd";
      if (takesValue) {
        if (i + 1 >= words.size()) place.Fail("the option " + words[i] + " without its value");
        const std::string value = words[++i];
        if (word == "-t") type = Lower(value);
        if (word == "-size") size = value;
      } else if (word == "-u") {
        unmount = true;
      } else if (word == "-cd") {
        return;  // lists the CD-ROM drives and mounts nothing
      } else if (word != "-ioctl" && word != "-noioctl" && word != "-aspi" && word != "-ioctl_dio" &&
                 word != "-ioctl_dx" && word != "-ioctl_mci") {
        place.Fail("an option the programs do not know, " + words[i]);
      }
    }
    // "mount" alone lists the drives and "mount C" tells about one.
    if (!unmount && positional.size() < 2) return;
    if (positional.size() > (unmount ? 1u : 2u))
      place.Fail(unmount ? "more than a drive letter" : "more than a drive letter and a directory (a path with blanks needs quotes)");
    const auto letter = DriveLetter(positional.empty() ? "" : positional[0]);
    if (!letter) place.Fail("no drive letter");
    auto& mounted = mounts_[*letter - 'A'];
    if (*letter == 'Z') {
      if (!unmount) Notice(place, "Z: is the emulator's own drive and is never mapped");
      return;
    }
    if (unmount) {
      mounted.reset();
      return;
    }
    if (mounted) {
      Notice(place, std::string(1, *letter) + ": is mounted already (" + Place{mounted->file, mounted->line, ""}.Name() +
                        "), and the emulator refuses this mount too");
      return;
    }

    ConfMount mount;
    mount.letter = *letter;
    mount.file = place.file;
    mount.line = place.line;
    if (type == "dir") mount.kind = DriveKind::Fixed;
    else if (type == "cdrom") mount.kind = DriveKind::CdRom;
    else if (type == "floppy") mount.kind = size ? DisketteOfSize(*size, place) : DriveKind::Floppy1440;
    else if (type == "iso" || type == "hdd" || type == "fat" || type == "img")
      return Notice(place, std::string(1, *letter) + ": is a disk image, which the programs cannot use; it is left out");
    else place.Fail("a drive type the programs do not know, " + type);

    mount.hostDir = HostDirectory(positional[1], startHostDir_);
    struct stat info {};
    if (stat(mount.hostDir.c_str(), &info) == 0 && S_ISREG(info.st_mode))
      return Notice(place, std::string(1, *letter) + ": is a disk image, which the programs cannot use; it is left out");
    if (stat(mount.hostDir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
      place.Fail("no directory \"" + mount.hostDir + "\"");
    mounted = mount;
  }

  void Notice(const Place& place, const std::string& text) {
    notices_.push_back(std::string(kVariable) + ": " + place.Name() + ": " + text);
  }

  std::string startHostDir_;
  std::array<std::optional<ConfMount>, 26> mounts_;
  std::vector<std::string> notices_;
};

}  // namespace

ConfDrives ReadDosboxConf(const std::string& files, const std::string& startHostDir) {
  Reader reader(startHostDir);
  std::vector<std::string> names;
  for (std::size_t start = 0; start <= files.size();) {
    std::size_t end = files.find(';', start);
    if (end == std::string::npos) end = files.size();
    const std::string name = Trimmed(files.substr(start, end - start));
    if (!name.empty()) names.push_back(name);
    start = end + 1;
  }
  if (names.empty()) throw StartError(std::string(kVariable) + ": no file named");
  for (const auto& name : names) reader.ReadFile(name);
  return reader.Result();
}

}  // namespace drives
