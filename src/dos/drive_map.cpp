// Drives over host directories: the map, the current drive and the current
// directory of each drive.
#include "dos/drives.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "dos/dos_path.h"
#include "dos/dos_state.h"
#include "dos/drive_changes.h"
#include "dos/host_directory.h"
#include "dos/io_result.h"

namespace dos {
namespace {

using detail::State;

// File systems that reach over the network: NFS, SMB, CIFS, SMB2, NCP, AFS,
// Coda and Ceph.
bool IsNetworkFileSystem(const std::string& hostDir) {
  struct statfs info {};
  if (statfs(hostDir.c_str(), &info) != 0) return false;
  switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x564CUL:      // NCP
    case 0x5346414FUL:  // AFS
    case 0x73757245UL:  // Coda
    case 0x00C36400UL:  // Ceph
      return true;
    default:
      return false;
  }
}

// The bounds test comes first, so a number outside 0..25 never indexes the 26-entry drive table;
// inside it, only a mapped entry counts as valid.
bool DriveNumberValid(int drive) {
  return drive >= 0 && drive < 26 && State().drives[drive].mapped;
}

}  // namespace

const char* DriveKindName(DriveKind kind) {
  switch (kind) {
    case DriveKind::Fixed: return "fixed";
    case DriveKind::Floppy360: return "floppy360";
    case DriveKind::Floppy720: return "floppy720";
    case DriveKind::Floppy1200: return "floppy1200";
    case DriveKind::Floppy1440: return "floppy1440";
    case DriveKind::RamDisk: return "ramdisk";
    case DriveKind::Network: return "network";
    case DriveKind::CdRom: return "cdrom";
  }
  // Reached only for a value outside the listed enumerators, such as one cast from an integer;
  // such a kind is named "fixed".
  return "fixed";
}

void MapDrive(char letter, const std::string& hostDir, std::optional<DriveKind> kind) {
  // Lower case is folded, so 'c' and 'C' map the same drive; anything else outside A..Z returns
  // without mapping or error.
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return;
  // Example: 'D' gives 3, its index in the drive table.
  const int number = letter - 'A';
  detail::DriveEntry entry;
  char resolved[PATH_MAX];
  // realpath turns a relative path or links into the stored host root; when it fails, for instance
  // on a directory that does not exist, the given text is kept as it stands.
  entry.hostRoot = realpath(hostDir.c_str(), resolved) ? resolved : hostDir;
  // The drive is its directory as it is now: whatever becomes of the path
  // later, every path of the drive is resolved beneath this handle.
  entry.root = detail::OpenDriveRoot(entry.hostRoot);
  // Device and inode identify the directory itself and are compared below to find another letter
  // over the same directory; if the root did not open, they keep the values a fresh entry starts
  // with.
  struct stat info {};
  if (entry.root && fstat(entry.root.Get(), &info) == 0) {
    entry.device = info.st_dev;
    entry.inode = info.st_ino;
  }
  entry.mapped = true;
  // A drive answers for itself unless the search below finds an earlier letter over the same
  // directory.
  entry.answersFor = number;
  // An explicit kind wins; next, a network file system makes the drive Network; otherwise it is
  // Fixed unless it shares a directory with a mapped letter.
  if (kind) {
    entry.kind = *kind;
  } else if (IsNetworkFileSystem(entry.hostRoot)) {
    entry.kind = DriveKind::Network;
  } else {
    entry.kind = DriveKind::Fixed;
    // A letter over a directory that another letter already maps stands for
    // that drive, as a substituted drive does.
    for (int other = 0; other < 26; ++other) {
      const auto& mapped = State().drives[other];
      if (other != number && mapped.mapped && mapped.device == entry.device &&
          mapped.inode == entry.inode) {
        entry.kind = mapped.kind;
        entry.answersFor = mapped.answersFor;
        break;
      }
    }
  }
  // The whole entry is replaced, so any current directory the letter had is gone and the fresh
  // entry's empty one, the root, takes its place.
  State().drives[number] = std::move(entry);
  // Cached snapshots may describe the old mapping, so all of them are dropped.
  detail::ForgetAllSnapshots();
}

int CurrentDrive() { return State().currentDrive; }

void SelectDrive(int drive) {
  if (DriveNumberValid(drive)) State().currentDrive = drive;
}

bool GetCurrentDirectory(int drive, std::string& directory) {
  // Drive 0 means the current drive; any other number is one-based, so 3 means C, index 2.
  const int number = drive == 0 ? State().currentDrive : drive - 1;
  if (!DriveNumberValid(number)) return false;
  detail::DosPath path;
  path.drive = number;
  path.parts = State().drives[number].currentDir;
  directory = detail::DosForm(path);
  return true;
}

void ChangeDirectory(const std::string& path) {
  if (IoPending()) return;
  detail::DosPath parsed;
  const int error = detail::ParseDosPath(path, parsed);
  if (error) return SetIoError(error);
  // An empty path is refused as path not found, but only after any parse error has been reported
  // first.
  if (path.empty()) return SetIoError(kPathNotFound);
  detail::HostTarget target;
  // Every failure here, whether the name does not fit, names a device, does not resolve, does not
  // exist or is not a directory, reports path not found.
  if (!detail::FitsAsDirectory(parsed) || detail::NamesDevice(parsed) ||
      detail::ResolveHost(parsed, target) || !target.exists || !S_ISDIR(target.info.st_mode))
    return SetIoError(kPathNotFound);
  State().drives[parsed.drive].currentDir = parsed.parts;
  // Only a path with an explicit drive letter switches drives: "D:\X" also makes D current, while
  // "X" changes only the current drive's directory.
  if (path.size() >= 2 && path[1] == ':') State().currentDrive = parsed.drive;
}

void MakeDirectory(const std::string& path) {
  if (IoPending()) return;
  detail::DosPath parsed;
  int error = detail::ParseDosPath(path, parsed);
  // For MkDir an unknown drive is reported as path not found, not as invalid drive.
  if (error == kInvalidDrive) error = kPathNotFound;
  if (error) return SetIoError(error);
  // A path naming no entry, the root itself, or a device cannot be made: access denied.
  if (!parsed.namesEntry || parsed.parts.empty() || detail::NamesDevice(parsed))
    return SetIoError(kAccessDenied);
  if (!detail::FitsAsDirectory(parsed)) return SetIoError(kPathNotFound);
  if (detail::OnReadOnlyMedium(parsed.drive)) return SetIoError(kAccessDenied);
  detail::HostTarget target;
  if (detail::ResolveHost(parsed, target)) return SetIoError(kPathNotFound);
  // Any existing entry of that name, file or directory, gives access denied.
  if (target.exists) return SetIoError(kAccessDenied);
  // EndChange below runs whether BeginChange or mkdirat succeeded or not, so every change that
  // begins also ends.
  error = detail::BeginChange(parsed, target);
  if (!error && mkdirat(target.place.dir.Get(), target.place.name.c_str(), 0777) != 0)
    error = errno == ENOENT || errno == ENOTDIR ? kPathNotFound : kAccessDenied;
  // The parent's snapshot is dropped even when nothing was made.
  detail::ForgetSnapshot(target.place.dir.Get());
  detail::EndChange(parsed);
  if (error) SetIoError(error);
}

std::string FullPath(const std::string& path) {
  detail::DosPath parsed;
  // Any parse error, not only an invalid drive, gives the empty string.
  if (detail::ParseDosPath(path, parsed)) return "";
  return detail::DosForm(parsed);
}

std::string HostPath(const std::string& dosPath) {
  detail::DosPath parsed;
  if (detail::ParseDosPath(dosPath, parsed)) return "";
  // Components that do not exist yet keep the names they would be made with.
  const auto& drive = State().drives[parsed.drive];
  std::string host = drive.hostRoot;
  detail::Fd dir = detail::Duplicate(drive.root.Get());
  for (const auto& part : parsed.parts) {
    detail::HostTarget entry;
    // Once a component is missing or is not a directory, dir stays empty and every later component
    // is appended as given.
    const bool existing = dir && detail::LookupEntry(dir.Get(), part, entry);
    // An existing entry adds its host name, which may differ from the DOS part; a slash is added
    // unless host already ends in one, as a root of "/" does.
    host += (host.back() == '/' ? "" : "/") + (existing ? entry.place.name : part);
    detail::Fd next;
    // A link is followed to its end; O_PATH opens the directory only for looking up names beneath
    // it.
    if (existing && S_ISDIR(entry.info.st_mode))
      next = detail::Fd(entry.link ? detail::OpenPlace(entry.linkEnd, O_PATH | O_DIRECTORY)
                                   : detail::OpenAt(dir.Get(), entry.place.name, O_PATH | O_DIRECTORY));
    dir = std::move(next);
  }
  return host;
}

}  // namespace dos
