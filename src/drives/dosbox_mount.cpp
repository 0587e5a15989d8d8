// DOSBox 0.74's MOUNT and IMGMOUNT over its drive table.
#include "drives/dosbox_mount.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <list>

#include "host/fd.h"

namespace drives {
namespace {

// A diskette image, as the emulator tells one from a hard disk's: 2880 KB
// at most (kilobytes counted whole).
constexpr off_t kLargestDisketteKilobytes = 2880;
// MSCDEX takes seven CD-ROM drives at most.
constexpr std::size_t kMostCdRoms = 7;

// The emulator's splitting of a program's command tail: words separated by
// blanks alone (a tab is part of a word); a word that begins with a double
// quote runs to the next one, or to the end; a quote inside a word is part
// of it. Options are found in any case; their values are taken as written.
class Arguments {
 public:
  explicit Arguments(const std::string& tail) {
    std::string word;
    bool inWord = false, inQuote = false;
    for (const char c : tail) {
      if (inQuote) {
        if (c != '"') {
          word += c;
        } else {
          inQuote = false;
          words_.push_back(word);
          word.clear();
        }
      } else if (inWord) {
        if (c != ' ') {
          word += c;
        } else {
          inWord = false;
          words_.push_back(word);
          word.clear();
        }
      } else if (c == '"') {
        inQuote = true;
      } else if (c != ' ') {
        word += c;
        inWord = true;
      }
    }
    if (inWord || inQuote) words_.push_back(word);
  }

  std::size_t Count() const { return words_.size(); }

  // An option and the word after it; removed with it when asked. An option
  // that ends the line is not found.
  bool FindString(const char* name, std::string& value, bool remove) {
    const auto option = Find(name);
    if (option == words_.end() || std::next(option) == words_.end()) return false;
    value = *std::next(option);
    if (remove) words_.erase(option, std::next(option, 2));
    return true;
  }

  bool FindExist(const char* name) { return Find(name) != words_.end(); }

  // The word at a position, counted from 1, of those that are left.
  bool FindCommand(std::size_t which, std::string& value) const {
    if (which < 1 || which > words_.size()) return false;
    value = *std::next(words_.begin(), static_cast<long>(which - 1));
    return true;
  }

 private:
  std::list<std::string>::iterator Find(const char* name) {
    for (auto it = words_.begin(); it != words_.end(); ++it)
      if (strcasecmp(it->c_str(), name) == 0) return it;
    return words_.end();
  }

  std::list<std::string> words_;
};

std::string Letter(char letter) { return std::string(1, letter) + ":"; }

// The drive letter of a word, as the emulator reads one: "c" or "c:".
std::optional<char> DriveLetter(const std::string& word) {
  if (word.size() > 2 || (word.size() > 1 && word[1] != ':')) return std::nullopt;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(word.empty() ? '\0' : word[0])));
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  return letter;
}

// The number atoi reads at the start of a text.
long Number(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

// A diskette mount's size, "bytes per sector,sectors per cluster,clusters,
// free clusters" as the emulator stores it (16 bits each, the sectors per
// cluster in 8): a capacity that DOS formats gives that diskette; any other
// is the emulator's own diskette, a 1.44 MB one by its media byte.
DriveKind DisketteOfSize(const std::string& size) {
  std::vector<std::string> fields;
  for (std::size_t start = 0;;) {
    const std::size_t comma = size.find(',', start);
    fields.push_back(size.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (fields.size() < 3) return DriveKind::Floppy1440;
  const auto bytes = static_cast<std::uint16_t>(Number(fields[0]));
  const auto sectors = static_cast<std::uint8_t>(static_cast<std::uint16_t>(Number(fields[1])));
  const auto clusters = static_cast<std::uint16_t>(Number(fields[2]));
  switch (static_cast<long>(bytes) * sectors * clusters) {
    case 368640: return DriveKind::Floppy360;
    case 737280: return DriveKind::Floppy720;
    case 1228800: return DriveKind::Floppy1200;
    default: return DriveKind::Floppy1440;
  }
}

// "~" and "~/..." stand for $HOME, "~user" for that user's home, as the
// emulator expands them.
std::string WithHome(const std::string& path) {
  if (path.empty() || path[0] != '~') return path;
  if (path.size() == 1 || path[1] == '/') {
    const char* home = std::getenv("HOME");
    return home ? home + path.substr(1) : path;
  }
  const std::size_t slash = path.find('/');
  const std::size_t end = slash == std::string::npos ? path.size() : slash;
  const struct passwd* entry = getpwnam(path.substr(1, end - 1).c_str());
  return entry && entry->pw_dir ? entry->pw_dir + path.substr(end) : path;
}

std::string Canonical(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? resolved : path;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Whether the emulator can load a CD image: a cue sheet, whose tracks the
// programs do not follow, or an image with the volume descriptor of an ISO
// 9660 disc in its sector 16, in sectors of 2048 bytes or raw ones of 2352.
bool IsCdImage(const std::string& path) {
  if (path.size() > 4 && strcasecmp(path.c_str() + path.size() - 4, ".cue") == 0) return true;
  const host::Fd file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  for (const off_t at : {off_t{16 * 2048 + 1}, off_t{16 * 2352 + 16 + 1}}) {
    char signature[5];
    if (file && pread(file.Get(), signature, sizeof signature, at) == sizeof signature &&
        std::memcmp(signature, "CD001", sizeof signature) == 0)
      return true;
  }
  return false;
}

}  // namespace

EmulatorDrives::EmulatorDrives(std::string startHostDir) : startHostDir_(std::move(startHostDir)) {}

std::string EmulatorDrives::HostPath(const std::string& given) const {
  if (!given.empty() && given[0] == '/') return given;
  return startHostDir_ + (startHostDir_.empty() || startHostDir_.back() == '/' ? "" : "/") + given;
}

void EmulatorDrives::Refuse(const AutoexecLine& line, const std::string& why) {
  refused_.push_back(line.Place() + ": " + why);
}

void EmulatorDrives::ChangeDrive(char letter) {
  if (letter == 'Z' || held_[letter - 'A']) current_ = letter;
}

std::vector<ConfDrive> EmulatorDrives::Held() const {
  std::vector<ConfDrive> drives;
  for (const auto& drive : held_)
    if (drive) drives.push_back(*drive);
  return drives;
}

// MSCDEX takes a CD-ROM drive next to those it has: one letter before the
// first or after the last; empty when it takes this one.
std::string EmulatorDrives::CdRomRefusal(char letter) const {
  if (cdRoms_.size() >= kMostCdRoms) return "the emulator mounts nothing: it has seven CD-ROM drives already, its most";
  if (!cdRoms_.empty() && letter != cdRoms_.front() - 1 && letter != cdRoms_.back() + 1)
    return "the emulator mounts nothing: the letters of its CD-ROM drives must follow one another, and " +
           Letter(letter) + " does not follow " + Letter(cdRoms_.front()) +
           (cdRoms_.size() > 1 ? " to " + Letter(cdRoms_.back()) : "");
  return "";
}

// The letter stays MSCDEX's even when the mount then fails, as in the
// emulator.
void EmulatorDrives::AddCdRom(char letter) {
  if (!cdRoms_.empty() && letter == cdRoms_.front() - 1) cdRoms_.insert(cdRoms_.begin(), letter);
  else cdRoms_.push_back(letter);
}

void EmulatorDrives::Unmount(const std::string& value, const AutoexecLine& line) {
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(value.empty() ? '\0' : value[0])));
  if (letter == 'Z') return Refuse(line, "the emulator never unmounts its own drive Z:");
  if (letter < 'A' || letter > 'Z' || !held_[letter - 'A'])
    return Refuse(line, Quoted(value) + " is no drive the emulator has mounted, so nothing is unmounted");
  if (held_[letter - 'A']->cdRom) {
    // MSCDEX lets only the first or the last of its drives go.
    if (letter != cdRoms_.front() && letter != cdRoms_.back())
      return Refuse(line, "the emulator keeps " + Letter(letter) +
                              ": it unmounts only the first or the last of its CD-ROM drives");
    cdRoms_.erase(std::find(cdRoms_.begin(), cdRoms_.end(), letter));
  }
  held_[letter - 'A'].reset();
  if (current_ == letter) current_ = 'Z';
}

void EmulatorDrives::Mount(const std::string& tail, const AutoexecLine& line) {
  Arguments arguments(tail);
  // Without arguments MOUNT lists the drives, and with -cd the CD-ROMs.
  if (arguments.Count() == 0) return;
  std::string value;
  if (arguments.FindString("-u", value, false)) return Unmount(value, line);
  if (arguments.FindExist("-cd")) return;

  std::string type = "dir";
  arguments.FindString("-t", type, true);
  if (type != "dir" && type != "floppy" && type != "cdrom")
    return Refuse(line, "the emulator mounts nothing: it knows no drive type " + Quoted(type) +
                            " (only dir, floppy and cdrom, in lower case)");
  std::string size = "512,1,2880,2880";
  if (arguments.FindString("-freesize", value, true) && type == "floppy")
    size = "512,1,2880," + std::to_string(static_cast<std::uint16_t>(Number(value)) * 1024 / 512);
  arguments.FindString("-size", size, true);

  const bool tab = tail.find('\t') != std::string::npos;
  const std::string usage = std::string("the emulator shows how to use MOUNT and mounts nothing: ") +
                            "it wants a drive letter, then a directory, separated by blanks" +
                            (tab ? " (a tab separates no words for it)" : "");
  std::string word, path;
  if (!arguments.FindCommand(1, word)) word.clear();
  const std::optional<char> letter = DriveLetter(word);
  if (!letter || !arguments.FindCommand(2, path) || path.empty()) return Refuse(line, usage);

  // The directory as the emulator finds it: as written, from the directory
  // it was started in, and only then with "~" expanded.
  struct stat info {};
  std::string hostPath = HostPath(path);
  if (stat(hostPath.c_str(), &info) != 0) {
    hostPath = HostPath(WithHome(path));
    if (stat(hostPath.c_str(), &info) != 0)
      return Refuse(line, "the emulator mounts nothing: the directory " + Quoted(hostPath) + " does not exist");
  }
  // The emulator tests a single bit of the file's type, which devices share.
  if ((info.st_mode & S_IFDIR) == 0)
    return Refuse(line, "the emulator mounts nothing: " + Quoted(hostPath) +
                            " is no directory (IMGMOUNT mounts a disk image)");
  if (type == "cdrom") {
    if (const std::string refusal = CdRomRefusal(*letter); !refusal.empty()) return Refuse(line, refusal);
    AddCdRom(*letter);
  }
  if (held_[*letter - 'A'] || *letter == 'Z')
    return Refuse(line, "the emulator mounts nothing: " + Letter(*letter) + " is mounted already (" +
                            (*letter == 'Z' ? "the emulator's own drive" : held_[*letter - 'A']->origin) + ")");

  ConfDrive drive;
  drive.letter = *letter;
  drive.hostPath = hostPath;
  drive.origin = line.Place();
  drive.kind = type == "cdrom" ? DriveKind::CdRom : type == "floppy" ? DisketteOfSize(size) : DriveKind::Fixed;
  drive.cdRom = type == "cdrom";
  if (!S_ISDIR(info.st_mode)) drive.leftOut = Quoted(hostPath) + " is a device, no directory the programs can use";
  held_[*letter - 'A'] = drive;
}

// A DOS path to an image on a drive the emulator mounted from a directory
// (not a CD-ROM): its host file, each name matched in any case. None when
// the path leads nowhere there.
std::optional<std::string> EmulatorDrives::ImageOnDrive(const std::string& dosPath) const {
  char letter = current_;
  std::string rest = dosPath;
  if (rest.size() >= 2 && rest[1] == ':') {
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
    rest.erase(0, 2);
  }
  if (letter < 'A' || letter > 'Y' || !held_[letter - 'A']) return std::nullopt;
  const ConfDrive& drive = *held_[letter - 'A'];
  if (drive.cdRom || drive.kind == DriveKind::DisketteImage || !drive.leftOut.empty()) return std::nullopt;
  std::string hostPath = drive.hostPath;
  for (std::size_t start = 0; start < rest.size();) {
    const std::size_t end = rest.find_first_of("\\/", start);
    const std::string name = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? rest.size() : end + 1;
    if (name.empty() || name == ".") continue;
    DIR* listing = opendir(hostPath.c_str());
    if (!listing) return std::nullopt;
    std::string found;
    while (const dirent* entry = readdir(listing))
      if (found.empty() && strcasecmp(entry->d_name, name.c_str()) == 0) found = entry->d_name;
    closedir(listing);
    if (found.empty()) return std::nullopt;
    hostPath += "/" + found;
  }
  return hostPath;
}

// An image the emulator holds: a diskette's files are read, once; any other
// image holds its letter, and the programs leave it out.
void EmulatorDrives::HoldImage(ConfDrive& drive, const std::string& type) {
  if (type == "iso") {
    drive.leftOut = "a CD image, which the programs cannot read";
    return;
  }
  if (type == "hdd") {
    drive.leftOut = "an image mounted as a hard disk (-t hdd), which the programs cannot read";
    return;
  }
  const host::Fd file(open(drive.hostPath.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (!file || fstat(file.Get(), &info) != 0) {
    drive.leftOut = "the image cannot be read (" + std::string(std::strerror(errno)) + ")";
    return;
  }
  if (info.st_size / 1024 > kLargestDisketteKilobytes) {
    drive.leftOut = "an image larger than any diskette, which the emulator takes for a hard disk's";
    return;
  }
  std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t now = read(file.Get(), bytes.data() + got, bytes.size() - got);
    if (now < 0 && errno == EINTR) continue;
    if (now <= 0) break;
    got += static_cast<std::size_t>(now);
  }
  bytes.resize(got);
  std::string problem;
  if (std::optional<FatVolume> volume = ReadFatImage(bytes, problem)) {
    drive.kind = DriveKind::DisketteImage;
    drive.volume = std::make_shared<const FatVolume>(std::move(*volume));
  } else {
    drive.leftOut = "the diskette image is damaged or no DOS diskette: " + problem;
  }
}

void EmulatorDrives::ImageMount(const std::string& tail, const AutoexecLine& line) {
  Arguments arguments(tail);
  std::string value;
  if (arguments.FindString("-u", value, false)) return Unmount(value, line);
  std::string type = "hdd", fileSystem = "fat", size;
  arguments.FindString("-t", type, true);
  arguments.FindString("-fs", fileSystem, true);
  if (type == "cdrom") type = "iso";
  if (type != "floppy" && type != "hdd" && type != "iso")
    return Refuse(line, "the emulator mounts nothing: IMGMOUNT knows no type " + Quoted(type) +
                            " (only floppy, hdd, iso and cdrom, in lower case)");
  if (type == "iso") fileSystem = "iso";
  arguments.FindString("-size", size, true);
  if (fileSystem != "fat" && fileSystem != "iso" && fileSystem != "none")
    return Refuse(line, "the emulator mounts nothing: IMGMOUNT knows no file system " + Quoted(fileSystem));

  std::string word;
  if (!arguments.FindCommand(1, word)) word.clear();
  const std::optional<char> letter = DriveLetter(word);
  if (fileSystem == "none") {
    if (word.size() != 1 || word[0] < '0' || word[0] > '3')
      return Refuse(line, "the emulator mounts nothing: with -fs none IMGMOUNT wants a disk number from 0 to 3");
  } else if (!letter) {
    return Refuse(line, "the emulator mounts nothing: IMGMOUNT wants a drive letter first");
  }

  // The images: every word after the letter, each a host file (as written,
  // from the start directory, or with "~" expanded) or a file on a drive
  // the emulator mounted from a directory.
  std::vector<std::string> images;
  for (std::size_t n = 2; arguments.FindCommand(n, word) && !word.empty(); ++n) {
    struct stat info {};
    std::string hostPath = HostPath(word);
    if (stat(hostPath.c_str(), &info) != 0) {
      hostPath = HostPath(WithHome(word));
      if (stat(hostPath.c_str(), &info) != 0) {
        const std::optional<std::string> onDrive = ImageOnDrive(word);
        if (!onDrive || stat(onDrive->c_str(), &info) != 0)
          return Refuse(line, "the emulator mounts nothing: the image " + Quoted(word) +
                                  " is neither a host file nor a file on one of its drives");
        hostPath = *onDrive;
      }
    }
    if (info.st_mode & S_IFDIR)
      return Refuse(line, "the emulator mounts nothing: " + Quoted(hostPath) +
                              " is a directory, which MOUNT mounts, not IMGMOUNT");
    images.push_back(Canonical(hostPath));
  }
  if (images.empty()) return Refuse(line, "the emulator mounts nothing: IMGMOUNT names no image");
  if (images.size() > 1 && fileSystem != "iso")
    return Refuse(line, "the emulator mounts nothing: it takes several images only for a CD");
  if (fileSystem == "none")
    return Refuse(line, "the image becomes disk " + word + " of the emulator's BIOS, no drive letter");

  const std::string& image = images.front();
  if (fileSystem == "fat") {
    // The emulator opens an image for reading and writing, and needs a hard
    // disk's to be of a size it takes the geometry from, or -size.
    if (faccessat(AT_FDCWD, image.c_str(), R_OK | W_OK, AT_EACCESS) != 0)
      return Refuse(line, "the emulator mounts nothing: it opens an image for reading and writing, and " +
                              Quoted(image) + " cannot be (" + std::strerror(errno) + ")");
    const host::Fd file(open(image.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    unsigned char boot[512] = {};
    const bool whole = file && fstat(file.Get(), &info) == 0 && pread(file.Get(), boot, sizeof boot, 0) == 512;
    if (type == "hdd" && size.empty() &&
        (!whole || boot[510] != 0x55 || boot[511] != 0xAA || (info.st_size / 512) % (16 * 63) != 0))
      return Refuse(line, "the emulator mounts nothing: it cannot tell the geometry of the hard disk image " +
                              Quoted(image) + " (give -size)");
    // The volume's boot sector must give sectors for its FAT: a diskette's
    // is the image's first sector, a hard disk's the first sector of its
    // first partition (of sector 63 when it has none).
    off_t bootAt = 0;
    if (info.st_size / 1024 > kLargestDisketteKilobytes) {
      bootAt = 63;
      for (int entry = 0; entry < 4; ++entry) {
        const unsigned char* partition = boot + 446 + 16 * entry;
        if (partition[12] | partition[13] | partition[14] | partition[15]) {
          bootAt = partition[8] | partition[9] << 8 | partition[10] << 16 | static_cast<off_t>(partition[11]) << 24;
          break;
        }
      }
    }
    unsigned char fatSectors[2];
    if (whole && pread(file.Get(), fatSectors, 2, bootAt * 512 + 22) == 2 && fatSectors[0] == 0 && fatSectors[1] == 0)
      return Refuse(line, "the emulator mounts nothing: the image " + Quoted(image) +
                              " has no FAT (its boot sector gives none)");
  }
  if (held_[*letter - 'A'] || *letter == 'Z')
    return Refuse(line, "the emulator mounts nothing: " + Letter(*letter) + " is mounted already (" +
                            (*letter == 'Z' ? "the emulator's own drive" : held_[*letter - 'A']->origin) + ")");
  if (fileSystem == "iso") {
    if (const std::string refusal = CdRomRefusal(*letter); !refusal.empty()) return Refuse(line, refusal);
    if (!IsCdImage(image))
      return Refuse(line, "the emulator mounts nothing: " + Quoted(image) + " is no CD image it can read");
    AddCdRom(*letter);
  }

  ConfDrive drive;
  drive.letter = *letter;
  drive.hostPath = image;
  drive.origin = line.Place();
  drive.cdRom = fileSystem == "iso";
  HoldImage(drive, type);
  held_[*letter - 'A'] = std::move(drive);
}

}  // namespace drives
