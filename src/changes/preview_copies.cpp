// The preview's copies of drive directories, in a scratch directory of
// their own, and the maps that lead paths to them.
#include "changes/preview_copies.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "host/fd.h"
#include "host/file_marks.h"
#include "host/place.h"
#include "host/scratch_directory.h"
#include "host/substitution.h"

namespace changes {
namespace {

using Key = std::pair<dev_t, ino_t>;

struct Copy {
  host::Fd copy;  // O_PATH
  host::Fd real;  // O_PATH
};

// What tells a file of the copies from another that takes its identity
// once it has gone: its size, date and birth, which nothing changes but
// what first fills it.
struct Stamp {
  std::uint64_t size = 0;
  struct statx_timestamp mtime {};
  struct statx_timestamp birth {};
  bool birthKnown = false;

  bool operator==(const Stamp& other) const {
    return size == other.size && mtime.tv_sec == other.mtime.tv_sec && mtime.tv_nsec == other.mtime.tv_nsec &&
           (!birthKnown || !other.birthKnown ||
            (birth.tv_sec == other.birth.tv_sec && birth.tv_nsec == other.birth.tv_nsec));
  }
};

// A file of a copy that holds the drive file's size, date, permissions and
// marks but not its bytes: they are brought in when the run first opens the
// file. Known by the identity of the copy's file, which a rename within the
// copies keeps.
struct Unfilled {
  Key realDir;        // the drive directory (Overlay::copies)
  std::string name;   // the drive file's name there
  ino_t realFile = 0;  // and its inode, on the directory's device
  Stamp stamp;         // of the copy's file
};

struct Overlay {
  bool active = false;
  std::unique_ptr<host::ScratchDirectory> scratch;
  int copiesMade = 0;
  std::map<Key, Copy> copies;        // by the drive directory's identity
  std::map<Key, Key> copyOf;         // a copy's identity to its drive directory's
  std::map<Key, host::Fd> standIns;  // a stand-in's identity to the drive directory (O_PATH)
  std::map<Key, Unfilled> unfilled;  // by the identity of the copy's file
  std::vector<std::string> changed;
  std::vector<PreviewMove> moves;
  std::map<std::string, host::Fd> printers;  // by device, in memory
};

Overlay& TheOverlay() {
  static Overlay overlay;
  return overlay;
}

// A dot name, which no listing of the programs shows, should a drive hold it.
constexpr char kScratchPrefix[] = ".morva-preview-";

bool KeyOf(int fd, Key& key, struct stat* info = nullptr) {
  struct stat own {};
  struct stat& use = info ? *info : own;
  if (fstat(fd, &use) != 0) return false;
  key = {use.st_dev, use.st_ino};
  return true;
}

// The identity and stamp of what a name in a directory holds (the
// directory itself for an empty name), never following a link.
bool StampOf(int dirFd, const std::string& name, Key& key, Stamp& stamp) {
  struct statx info {};
  if (statx(dirFd, name.c_str(), AT_SYMLINK_NOFOLLOW | (name.empty() ? AT_EMPTY_PATH : 0),
            STATX_BASIC_STATS | STATX_BTIME, &info) != 0 ||
      !S_ISREG(info.stx_mode))
    return false;
  key = {makedev(info.stx_dev_major, info.stx_dev_minor), info.stx_ino};
  stamp = {info.stx_size, info.stx_mtime, info.stx_btime, (info.stx_mask & STATX_BTIME) != 0};
  return true;
}

// The permissions a copy takes: those of what it copies; but where the user
// is not its owner (nor root), whose bits say nothing of this user, the
// owner's bits say what the user may do with it, since the copy is the
// user's: the run meets in the copy the refusals it would meet on the drive.
mode_t CopyMode(int fd, const struct stat& info) {
  const mode_t mode = info.st_mode & 07777;
  if (geteuid() == 0 || info.st_uid == geteuid()) return mode;
  const std::string path = host::AnchoredPath(fd, "");
  mode_t owner = 0;
  if (faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) == 0) owner |= S_IRUSR;
  if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) owner |= S_IWUSR;
  if (faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0) owner |= S_IXUSR;
  return (mode & ~static_cast<mode_t>(S_IRWXU)) | owner;
}

// Gives a copy the owner, permissions and date of what it copies (fd, any
// handle on it), and its marks where they can be read.
bool CopyInfo(int fromFd, int toFd, const struct stat& info) {
  if (geteuid() == 0) {
    const int ignored = fchown(toFd, info.st_uid, info.st_gid);
    (void)ignored;
  }
  if (const std::optional<std::string> marks = host::ReadMarks(fromFd); marks && !host::WriteMarks(toFd, *marks))
    return false;
  const struct timespec times[2] = {info.st_atim, info.st_mtim};
  return fchmod(toFd, CopyMode(fromFd, info)) == 0 && futimens(toFd, times) == 0;
}

// Makes a file's stand-in in a copy: its size (without taking any space),
// date, permissions and marks, its bytes left on the drive until the run
// opens it (Copies::Fill), which the unfilled file then tells.
bool StandInFile(int fromDir, const Key& fromKey, int toDir, const std::string& name,
                 std::vector<std::pair<Key, Unfilled>>& unfilled) {
  const host::Fd path(host::OpenAt(fromDir, name, O_PATH));
  struct stat info {};
  if (!path || fstat(path.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  const host::Fd to(host::OpenAt(toDir, name, O_RDWR | O_CREAT | O_EXCL, 0600));
  if (!to || ftruncate(to.Get(), info.st_size) != 0 || !CopyInfo(path.Get(), to.Get(), info)) return false;
  if (info.st_size == 0) return true;
  Unfilled file{fromKey, name, info.st_ino, {}};
  Key key;
  if (!StampOf(to.Get(), "", key, file.stamp)) return false;
  unfilled.emplace_back(key, std::move(file));
  return true;
}

// Copies a file's bytes to the end, giving the count; false with errno.
bool CopyBytes(int fromFd, int toFd, off_t& copied) {
  std::vector<char> buffer(65536);
  for (copied = 0;;) {
    const ssize_t got = read(fromFd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (!host::WriteFully(toFd, buffer.data(), static_cast<std::size_t>(got))) return false;
    copied += got;
  }
}

// Brings an unfilled file's bytes in from the drive file it stands for,
// keeping its date and permissions: 0, or the errno. One that the user may
// not read stays as it stands, its bytes never read: the run meets the
// refusal the drive gives (root too, where the drive refuses root). A
// failed fill leaves the file unfilled, to be filled at the next open.
int FillFile(const Overlay& overlay, const Unfilled& file, int dirFd, const std::string& name) {
  const auto copy = overlay.copies.find(file.realDir);
  if (copy == overlay.copies.end()) return ESTALE;
  const host::Fd from(host::OpenAt(copy->second.real.Get(), file.name, O_RDONLY | O_NONBLOCK));
  if (!from) return errno;
  struct stat drive {};
  if (fstat(from.Get(), &drive) != 0) return errno;
  // Another file under the name since the copy was made: not what the copy stands for.
  if (!S_ISREG(drive.st_mode) || drive.st_ino != file.realFile) return ESTALE;
  const host::Fd standIn(host::OpenAt(dirFd, name, O_PATH));
  struct stat info {};
  if (!standIn || fstat(standIn.Get(), &info) != 0) return errno;
  // The copy is the user's own: a copy the user may not write is let be
  // written for the moment the bytes take.
  const std::string anchored = host::AnchoredPath(standIn.Get(), "");
  const mode_t mode = info.st_mode & 07777;
  const bool lent = geteuid() != 0 && (mode & S_IWUSR) == 0;
  if (lent && chmod(anchored.c_str(), mode | S_IWUSR) != 0) return errno;
  const host::Fd to(open(anchored.c_str(), O_WRONLY | O_CLOEXEC));
  off_t copied = 0;
  int error = to && CopyBytes(from.Get(), to.Get(), copied) && ftruncate(to.Get(), copied) == 0 ? 0 : errno;
  if (error && to && (ftruncate(to.Get(), 0) != 0 || ftruncate(to.Get(), info.st_size) != 0)) error = errno;
  const struct timespec times[2] = {info.st_atim, info.st_mtim};
  if (to && futimens(to.Get(), times) != 0 && !error) error = errno;
  if (lent) chmod(anchored.c_str(), mode);
  return error;
}

// Gives a subdirectory's stand-in in the copy what the subdirectory has.
bool CopyDirectoryInfo(int fromDir, const std::string& name, int toDir) {
  const host::Fd from(host::OpenAt(fromDir, name, O_PATH | O_DIRECTORY));
  const host::Fd to(host::OpenAt(toDir, name, O_RDONLY | O_DIRECTORY));
  struct stat info {};
  return from && to && fstat(from.Get(), &info) == 0 && CopyInfo(from.Get(), to.Get(), info);
}

// Copies a drive directory into the scratch directory: 0 or the errno.
int CopyDirectory(Overlay& overlay, int realFd, const Key& realKey) {
  // Built by appending, which GCC 12's optimiser does not take for an
  // overlapping copy.
  std::string name = "d";
  name += std::to_string(++overlay.copiesMade);
  if (mkdirat(overlay.scratch->Get(), name.c_str(), 0700) != 0) return errno;
  const host::Fd copy(host::OpenAt(overlay.scratch->Get(), name, O_RDONLY | O_DIRECTORY));
  const host::Fd source(host::OpenAt(realFd, "", O_RDONLY | O_DIRECTORY));
  DIR* listing = copy && source ? fdopendir(host::Duplicate(source.Get()).Release()) : nullptr;
  if (!listing) return errno ? errno : EIO;
  std::vector<std::pair<Key, host::Fd>> standIns;
  std::vector<std::pair<Key, Unfilled>> unfilled;
  int error = 0;
  while (const dirent* entry = readdir(listing)) {
    const std::string child = entry->d_name;
    struct stat info {};
    if (child == "." || child == ".." || fstatat(source.Get(), child.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
      continue;
    if (S_ISREG(info.st_mode)) {
      if (!StandInFile(source.Get(), realKey, copy.Get(), child, unfilled)) error = errno ? errno : EIO;
    } else if (S_ISDIR(info.st_mode)) {
      Key standIn;
      host::Fd real(host::OpenAt(source.Get(), child, O_PATH | O_DIRECTORY));
      host::Fd made;
      if (!real || mkdirat(copy.Get(), child.c_str(), 0700) != 0 ||
          !(made = host::Fd(host::OpenAt(copy.Get(), child, O_PATH | O_DIRECTORY))) ||
          !KeyOf(made.Get(), standIn) || !CopyDirectoryInfo(source.Get(), child, copy.Get()))
        error = errno ? errno : EIO;
      else standIns.emplace_back(standIn, std::move(real));
    } else if (S_ISLNK(info.st_mode)) {
      char text[4096];
      const ssize_t length = readlinkat(source.Get(), child.c_str(), text, sizeof text - 1);
      if (length >= 0) text[length] = '\0';
      if (length < 0 || symlinkat(text, copy.Get(), child.c_str()) != 0) error = errno ? errno : EIO;
    }
    if (error) break;
  }
  closedir(listing);
  struct stat info {};
  Key copyKey;
  if (!error && (fstat(source.Get(), &info) != 0 || !CopyInfo(source.Get(), copy.Get(), info) ||
                 !KeyOf(copy.Get(), copyKey)))
    error = errno ? errno : EIO;
  if (error) {
    host::RemoveTreeAt(overlay.scratch->Get(), name);
    return error;
  }
  for (auto& [key, real] : standIns) overlay.standIns[key] = std::move(real);
  for (auto& [key, file] : unfilled) overlay.unfilled[key] = std::move(file);
  overlay.copies[realKey] = {host::Fd(host::OpenAt(copy.Get(), "", O_PATH | O_DIRECTORY)),
                             host::Duplicate(realFd)};
  overlay.copyOf[copyKey] = realKey;
  return 0;
}

// The copies stand in for the drive directories they copy; a stand-in of
// a subdirectory leads back to the drive's own.
class Copies : public host::Substitution {
 public:
  host::Fd Seen(host::Fd dir, int flags) const override {
    const Overlay& overlay = TheOverlay();
    Key key;
    if (!KeyOf(dir.Get(), key)) return dir;
    if (const auto standIn = overlay.standIns.find(key); standIn != overlay.standIns.end()) {
      host::Fd real(host::OpenAt(standIn->second.Get(), "", flags));
      if (!real || !KeyOf(real.Get(), key)) return real;
      dir = std::move(real);
    }
    if (const auto copy = overlay.copies.find(key); copy != overlay.copies.end())
      return host::Fd(host::OpenAt(copy->second.copy.Get(), "", flags));
    return dir;
  }

  host::Fd Real(int dirFd) const override {
    const Overlay& overlay = TheOverlay();
    Key key;
    if (KeyOf(dirFd, key))
      if (const auto real = overlay.copyOf.find(key); real != overlay.copyOf.end())
        return host::Duplicate(overlay.copies.at(real->second).real.Get());
    return host::Duplicate(dirFd);
  }

  int Fill(int dirFd, const std::string& name) const override {
    Overlay& overlay = TheOverlay();
    Key key;
    Stamp stamp;
    if (overlay.unfilled.empty() || !StampOf(dirFd, name, key, stamp)) return 0;
    const auto found = overlay.unfilled.find(key);
    if (found == overlay.unfilled.end()) return 0;
    // A file that took the identity of an unfilled one that has gone is
    // whole already.
    const int error = found->second.stamp == stamp ? FillFile(overlay, found->second, dirFd, name) : 0;
    if (!error) overlay.unfilled.erase(found);
    return error;
  }
};

const Copies copies;

// Whether a directory lies in the scratch directory: a copy, or one the
// run made in a copy.
bool InScratch(int dirFd) {
  const Overlay& overlay = TheOverlay();
  struct stat scratch {};
  return overlay.scratch && fstat(overlay.scratch->Get(), &scratch) == 0 &&
         host::IsAtOrBelow(dirFd, host::IdentityOf(scratch));
}

// Makes the directory a copy unless it is one, or one the run made.
int MakeCopy(int dirFd) {
  Overlay& overlay = TheOverlay();
  Key key;
  if (!KeyOf(dirFd, key)) return errno;
  // A copy, a drive directory already copied (resolved before its copy was
  // made), or a directory the run made.
  if (overlay.copyOf.count(key) || overlay.copies.count(key) || InScratch(dirFd)) return 0;
  return CopyDirectory(overlay, dirFd, key);
}

}  // namespace

bool StartPreview() {
  Overlay& overlay = TheOverlay();
  overlay = Overlay{};
  overlay.scratch = host::ScratchDirectory::Make(kScratchPrefix);
  if (!overlay.scratch) return false;
  overlay.active = true;
  host::SetSubstitution(&copies);
  return true;
}

bool PreviewActive() { return TheOverlay().active; }

void EndPreview() {
  Overlay& overlay = TheOverlay();
  if (overlay.active) host::SetSubstitution(nullptr);
  overlay = Overlay{};
}

void NotePreviewChange(const std::string& label) {
  std::vector<std::string>& changed = TheOverlay().changed;
  if (std::find(changed.begin(), changed.end(), label) == changed.end()) changed.push_back(label);
}

void NotePreviewMove(bool rename, const std::string& from, const std::string& to) {
  if (PreviewActive()) TheOverlay().moves.push_back({rename, from, to});
}

const std::vector<std::string>& PreviewChangedNames() { return TheOverlay().changed; }
const std::vector<PreviewMove>& PreviewMoves() { return TheOverlay().moves; }

int PreviewPrinter(const std::string& device) {
  host::Fd& output = TheOverlay().printers[device];
  if (!output) output.Reset(memfd_create(("morva-preview-" + device).c_str(), MFD_CLOEXEC));
  if (!output) return -1;
  return open(host::AnchoredPath(output.Get(), "").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
}

std::vector<std::pair<std::string, std::string>> PreviewPrinted() {
  std::vector<std::pair<std::string, std::string>> printed;
  for (const auto& [device, output] : TheOverlay().printers) {
    std::string bytes;
    char buffer[65536];
    for (off_t at = 0;;) {
      const ssize_t got = pread(output.Get(), buffer, sizeof buffer, at);
      if (got <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(got));
      at += got;
    }
    printed.emplace_back(device, bytes);
  }
  return printed;
}

ChangeStart CopyBeforeChange(const ChangedName& name, host::Target& target) {
  if (!PreviewActive()) return ChangeStart::Ready;
  if (MakeCopy(target.place.dir.Get()) != 0) return ChangeStart::CopyFailed;
  if (!ResolveChangedName(name, target)) return ChangeStart::NameLost;
  if (!target.link) return ChangeStart::Ready;
  if (MakeCopy(target.linkEnd.dir.Get()) != 0) return ChangeStart::CopyFailed;
  return ResolveChangedName(name, target) ? ChangeStart::Ready : ChangeStart::NameLost;
}

}  // namespace changes
