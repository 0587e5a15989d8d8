// File steps over host files: opening, writing a file under a temporary name
// until it is complete, renaming without replacing, backups and erasing.
#include "dos/host_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "dos/disk_calls.h"
#include "dos/dos_attributes.h"
#include "dos/dos_path.h"
#include "dos/dos_state.h"
#include "dos/host_directory.h"
#include "dos/io_result.h"
#include "dos/temporary_files.h"

namespace dos::detail {
namespace {

bool SameDrive(const DosPath& a, const DosPath& b) { return a.drive == b.drive; }

// Resolves a name that a file is to be given. A device name is refused: DOS
// opens the device there, and never makes a file of that name.
int ResolveNewName(const std::string& dosPath, HostTarget& target, DosPath* parsed = nullptr) {
  DosPath path;
  if (const int error = ResolveFile(dosPath, target, &path)) return error;
  if (NamesDevice(path)) return kAccessDenied;
  if (parsed) *parsed = path;
  return 0;
}

// When root makes a file in a user's place, the file stays the user's where
// the file system allows it (a file kept by root is still better than no
// file).
void KeepOwner(int fd, const struct stat& info) {
  if (geteuid() != 0) return;
  const int ignored = fchown(fd, info.st_uid, info.st_gid);
  (void)ignored;
}

// Whether an existing file is the one whose backup KeepAsBackupFile made last.
bool IsKeptAsBackup(const HostTarget& target) {
  const auto& kept = State().keptAsBackup;
  return kept && kept->hostPath == target.hostPath && kept->device == target.info.st_dev &&
         kept->inode == target.info.st_ino;
}

// Moves a complete file to a name that must stay free: an atomic rename
// where the file system can refuse to replace, else a link and an unlink,
// else a rename after a last look at the name.
int MoveToFreeName(const std::string& from, const std::string& to) {
  if (HostRenameNoReplace(from, to) == 0) return 0;
  if (errno == EEXIST) return kAccessDenied;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return DosErrorOf(errno, kAccessDenied);
  if (HostLink(from, to) == 0) {
    unlink(from.c_str());
    return 0;
  }
  if (errno == EEXIST) return kAccessDenied;
  struct stat info {};
  if (lstat(to.c_str(), &info) == 0) return kAccessDenied;
  if (HostRename(from, to) != 0) return DosErrorOf(errno, kAccessDenied);
  return 0;
}

// Copies a file's bytes, owner, permissions, date and DOS attributes to a
// new name that must be free. The copy takes the name only when it is
// complete.
int CopyToFreeName(const std::string& from, const struct stat& info, const std::string& hostDir,
                   const std::string& to) {
  const int source = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (source < 0) return DosErrorOf(errno, kAccessDenied);
  std::string tempPath;
  const int target = CreateTemporaryFile(hostDir, tempPath);
  if (target < 0) {
    const int error = DosErrorOf(errno, kAccessDenied);
    HostClose(source);
    return error;
  }
  int error = 0;
  std::vector<char> buffer(65536);
  for (;;) {
    const ssize_t got = read(source, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = kDiskReadError;
      break;
    }
    if (got == 0) break;
    std::size_t written = 0;
    if ((error = WriteAll(target, buffer.data(), static_cast<std::size_t>(got), written))) break;
  }
  HostClose(source);
  char attr[128];
  const ssize_t attrLength = getxattr(from.c_str(), "user.DOSATTRIB", attr, sizeof attr);
  if (!error && attrLength > 0)
    fsetxattr(target, "user.DOSATTRIB", attr, static_cast<std::size_t>(attrLength), 0);
  if (!error) KeepOwner(target, info);
  const struct timespec times[2] = {info.st_atim, info.st_mtim};
  if (!error && (futimens(target, times) != 0 || fchmod(target, info.st_mode & 07777) != 0))
    error = kAccessDenied;
  if (!error && HostSync(target) != 0) error = DosErrorOf(errno, kDiskWriteError);
  if (HostClose(target) != 0 && !error) error = DosErrorOf(errno, kDiskWriteError);
  if (!error) error = MoveToFreeName(tempPath, to);
  if (error) unlink(tempPath.c_str());
  ForgetTemporaryFile(tempPath);
  return error;
}

}  // namespace

int DosErrorOf(int hostError, int fallback) {
  switch (hostError) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR: return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST:
    case EISDIR:
    case ETXTBSY:
      return kAccessDenied;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskWriteError;
    case EIO:
      return kHardwareFailure;
    default:
      return fallback;
  }
}

int WriteAll(int fd, const char* data, std::size_t count, std::size_t& written) {
  written = 0;
  while (written < count) {
    const ssize_t put = HostWrite(fd, data + written, count - written);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return DosErrorOf(errno, kDiskWriteError);
    if (put == 0) return kDiskWriteError;
    written += static_cast<std::size_t>(put);
  }
  return 0;
}

int OpenExisting(const std::string& dosPath, bool forWriting, int& fd, std::string* hostDir) {
  HostTarget target;
  if (const int error = ResolveFile(dosPath, target)) return error;
  if (!target.exists) return kFileNotFound;
  if (!S_ISREG(target.info.st_mode)) return kAccessDenied;
  if (forWriting && IsReadOnly(target.info)) return kAccessDenied;
  fd = open(target.hostPath.c_str(), (forWriting ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) return DosErrorOf(errno, kAccessDenied);
  if (hostDir) *hostDir = target.hostDir;
  return 0;
}

int BeginReplacement(const std::string& dosPath, Replacement& replacement) {
  replacement = Replacement{};
  HostTarget target;
  if (const int error = ResolveNewName(dosPath, target)) return error;
  // A read-only file whose backup has just been made stands under its name
  // only until the new file takes it: on DOS it has already gone to its
  // backup name, and the name is free.
  if (target.exists && (!S_ISREG(target.info.st_mode) ||
                        (IsReadOnly(target.info) && !IsKeptAsBackup(target))))
    return kAccessDenied;
  std::string tempPath;
  const int fd = CreateTemporaryFile(target.hostDir, tempPath);
  if (fd < 0) return DosErrorOf(errno, kAccessDenied);
  // A new file gets the permissions any new file gets; a replaced file keeps
  // its own, so that a private file stays private, but never its read-only
  // mark, which DOS does not give a file it creates.
  fchmod(fd, target.exists ? (target.info.st_mode & 0777) | S_IWUSR : State().newFileMode);
  if (target.exists) KeepOwner(fd, target.info);
  replacement.fd = fd;
  replacement.tempPath = tempPath;
  replacement.finalPath = target.hostPath;
  replacement.hostDir = target.hostDir;
  replacement.replacing = target.exists;
  return 0;
}

int FinishReplacement(Replacement& replacement) {
  if (replacement.fd < 0) return kFileNotOpen;
  int error = 0;
  if (HostSync(replacement.fd) != 0 && errno != EINVAL) error = DosErrorOf(errno, kDiskWriteError);
  if (HostClose(replacement.fd) != 0 && !error) error = DosErrorOf(errno, kDiskWriteError);
  replacement.fd = -1;
  if (!error) {
    if (!replacement.replacing) error = MoveToFreeName(replacement.tempPath, replacement.finalPath);
    else if (HostRename(replacement.tempPath, replacement.finalPath) != 0)
      error = DosErrorOf(errno, kAccessDenied);
  }
  if (error) unlink(replacement.tempPath.c_str());
  ForgetTemporaryFile(replacement.tempPath);
  auto& kept = State().keptAsBackup;
  if (!error && kept && kept->hostPath == replacement.finalPath) kept.reset();
  ForgetSnapshot(replacement.hostDir);
  replacement = Replacement{};
  return error;
}

void AbandonReplacement(Replacement& replacement) {
  if (replacement.fd >= 0) {
    HostClose(replacement.fd);
    unlink(replacement.tempPath.c_str());
    ForgetTemporaryFile(replacement.tempPath);
  }
  replacement = Replacement{};
}

int RenameFile(const std::string& fromDosPath, const std::string& toDosPath) {
  HostTarget from, to;
  DosPath fromPath, toPath;
  if (const int error = ResolveFile(fromDosPath, from, &fromPath)) return error;
  if (!from.exists) return kFileNotFound;
  if (const int error = ResolveNewName(toDosPath, to, &toPath)) return error;
  if (!SameDrive(fromPath, toPath)) return kNotSameDevice;
  // DOS renames a read-only file too; the file keeps its mark.
  if (to.exists) return kAccessDenied;
  const int error = MoveToFreeName(from.hostPath, to.hostPath);
  ForgetSnapshot(from.hostDir);
  ForgetSnapshot(to.hostDir);
  return error;
}

int KeepAsBackupFile(const std::string& dosPath, const std::string& backupDosPath) {
  HostTarget file, backup;
  DosPath filePath, backupPath;
  if (const int error = ResolveFile(dosPath, file, &filePath)) return error;
  if (!file.exists) return kFileNotFound;
  if (const int error = ResolveNewName(backupDosPath, backup, &backupPath)) return error;
  if (!SameDrive(filePath, backupPath)) return kNotSameDevice;
  if (backup.exists || !S_ISREG(file.info.st_mode)) return kAccessDenied;
  // The backup is a copy, never a second name of the file: whatever way the
  // run ends, the two are separate files as they are on DOS, and the editor,
  // which changes the file in place, leaves the backup as it was.
  const int error = CopyToFreeName(file.hostPath, file.info, backup.hostDir, backup.hostPath);
  ForgetSnapshot(backup.hostDir);
  if (!error) State().keptAsBackup = KeptFile{file.hostPath, file.info.st_dev, file.info.st_ino};
  return error;
}

int EraseFile(const std::string& dosPath) {
  HostTarget target;
  if (const int error = ResolveFile(dosPath, target)) return error;
  if (!target.exists) return kFileNotFound;
  if (!S_ISREG(target.info.st_mode) || IsReadOnly(target.info)) return kAccessDenied;
  if (unlink(target.hostPath.c_str()) != 0) return DosErrorOf(errno, kAccessDenied);
  ForgetSnapshot(target.hostDir);
  return 0;
}

}  // namespace dos::detail
