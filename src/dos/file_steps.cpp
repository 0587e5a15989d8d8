// File steps over host files: opening, writing a file under a temporary name
// until it is complete, renaming without replacing, backups and erasing.
#include "dos/file_steps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "changes/drive_changes.h"
#include "changes/preview_copies.h"
#include "dos/directory_snapshot.h"
#include "dos/dos_attributes.h"
#include "dos/dos_changes.h"
#include "dos/dos_path.h"
#include "dos/dos_state.h"
#include "dos/drive_services.h"
#include "dos/io_result.h"
#include "dos/written_dates.h"
#include "host/disk_calls.h"
#include "host/file_marks.h"
#include "host/free_name.h"
#include "host/substitution.h"

namespace dos::detail {
namespace {

bool SameDrive(const DosPath& a, const DosPath& b) { return a.drive == b.drive; }

// Resolves a name that a file is to be given. A device name is refused: DOS
// opens the device there, and never makes a file of that name. Nor does it
// make one on a CD-ROM or a write-protected diskette.
int ResolveNewName(const std::string& dosPath, host::Target& target, DosPath* parsed = nullptr) {
  DosPath path;
  if (const int error = ResolveFile(dosPath, target, &path)) return error;
  if (NamesDevice(path)) return kAccessDenied;
  if (const int error = MediumWriteError(path.drive)) return error;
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

bool SameIdentity(int dirFd, const host::Identity& identity) {
  struct stat info {};
  return fstat(dirFd, &info) == 0 && host::IdentityOf(info) == identity;
}

// Whether an existing file is the one whose backup KeepAsBackupFile made last.
bool IsKeptAsBackup(const host::Target& target) {
  const auto& kept = State().keptAsBackup;
  return kept && kept->name == target.place.name && kept->file == host::IdentityOf(target.info) &&
         SameIdentity(target.place.dir.Get(), kept->dir);
}

// Opens the temporary file of a file that is to take a place's name, the
// name a DOS path gives it.
int OpenReplacement(host::Place place, const std::string& dosPath, bool replacing, mode_t mode,
                    Replacement& replacement) {
  replacement = Replacement{};
  const int fd = host::CreateTemporaryFile(place.dir.Get(), mode, replacement.temp);
  if (fd < 0) return HostFailed(errno, kAccessDenied, dosPath);
  replacement.fd = fd;
  replacement.place = std::move(place);
  replacement.dosPath = dosPath;
  replacement.replacing = replacing;
  return 0;
}

// Copies a file's bytes, owner, permissions, date and DOS attributes to a
// new name that must be free. The copy takes the name only when it is
// complete.
int CopyToFreeName(const host::Place& from, const std::string& fromDosPath, const struct stat& info, host::Place to,
                   const std::string& toDosPath) {
  const host::Fd source(host::OpenBytes(from, O_RDONLY));
  if (!source) return HostFailed(errno, kAccessDenied, fromDosPath);
  Replacement copy;
  if (const int error = OpenReplacement(std::move(to), toDosPath, false, 0600, copy)) return error;
  int error = 0;
  std::vector<char> buffer(65536);
  for (;;) {
    const ssize_t got = read(source.Get(), buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = HostFailed(errno, kDiskReadError, fromDosPath);
      break;
    }
    if (got == 0) break;
    std::size_t written = 0;
    if ((error = WriteAll(copy.fd, buffer.data(), static_cast<std::size_t>(got), written))) {
      const int hostError = errno;
      NoteHostFailure(HostPath(toDosPath), hostError);
      break;
    }
  }
  if (!error) host::CopyMarks(source.Get(), copy.fd);
  if (!error) KeepOwner(copy.fd, info);
  const struct timespec times[2] = {info.st_atim, info.st_mtim};
  if (!error && (futimens(copy.fd, times) != 0 || fchmod(copy.fd, info.st_mode & 07777) != 0))
    error = kAccessDenied;
  copy.dated = true;
  if (error) {
    AbandonReplacement(copy);
    return error;
  }
  return FinishReplacement(copy);
}

// Moves an entry to a name that must stay free (host/free_name.h), the name
// a DOS path gives it. 0 or the DOS error.
int MoveToFreeName(int fromDir, const std::string& from, int toDir, const std::string& to,
                   const std::string& toDosPath) {
  const int error = host::MoveToFreeName(fromDir, from, toDir, to);
  return error ? HostFailed(error, kAccessDenied, toDosPath) : 0;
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

int HostFailed(int hostError, int fallback, const std::string& dosPath) {
  NoteHostFailure(HostPath(dosPath), hostError);
  return DosErrorOf(hostError, fallback);
}

int WriteAll(int fd, const char* data, std::size_t count, std::size_t& written) {
  const int error = host::WriteAll(fd, data, count, written);
  if (!error) return 0;
  errno = error;
  return DosErrorOf(error, kDiskWriteError);
}

int OpenExisting(const std::string& dosPath, bool forWriting, int& fd, host::Fd* dir,
                 std::optional<changes::ChangedName>* change) {
  host::Target target;
  DosPath path;
  if (const int error = ResolveFile(dosPath, target, &path)) return error;
  if (!target.exists) return kFileNotFound;
  if (!S_ISREG(target.info.st_mode)) return kAccessDenied;
  const host::Place& real = target.Real();
  const int mediumError = forWriting ? MediumWriteError(path.drive) : 0;
  if (forWriting && (IsReadOnly(real.dir.Get(), real.name, target.info) || mediumError == kAccessDenied))
    return kAccessDenied;
  // A file on a write-protected diskette opens for writing, as on DOS, but
  // nothing is written through it (its writes fail), so no change begins.
  if (mediumError) forWriting = false;
  const changes::ChangedName name = ChangeOf(path, target);
  if (forWriting)
    if (const int error = BeginDosChange(name, target)) return error;
  // Not blocking on the open: what was a file a moment ago may be a pipe now.
  host::Fd file(host::OpenBytes(target.Real(), (forWriting ? O_RDWR : O_RDONLY) | O_NONBLOCK));
  struct stat info {};
  const int error = !file ? HostFailed(errno, kAccessDenied, dosPath)
                    : fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) ? kAccessDenied
                                                                               : 0;
  if (error) {
    // The file was not opened, so its change ends here.
    if (forWriting) changes::EndChange(name);
    return error;
  }
  fcntl(file.Get(), F_SETFL, fcntl(file.Get(), F_GETFL) & ~O_NONBLOCK);
  fd = file.Release();
  if (dir) *dir = std::move(target.place.dir);
  if (change && forWriting) *change = name;
  return 0;
}

int BeginReplacement(const std::string& dosPath, Replacement& replacement) {
  replacement = Replacement{};
  host::Target target;
  DosPath path;
  if (const int error = ResolveNewName(dosPath, target, &path)) return error;
  // A read-only file whose backup has just been made stands under its name
  // only until the new file takes it: on DOS it has already gone to its
  // backup name, and the name is free.
  if (target.exists && (!S_ISREG(target.info.st_mode) ||
                        (IsReadOnly(target.Real().dir.Get(), target.Real().name, target.info) &&
                         !IsKeptAsBackup(target))))
    return kAccessDenied;
  // A new file gets the permissions any new file gets; a replaced file keeps
  // its own, so that a private file stays private, but never its read-only
  // mark, which DOS does not give a file it creates.
  const mode_t mode = target.exists ? (target.info.st_mode & 0777) | S_IWUSR : State().newFileMode;
  const changes::ChangedName name = ChangeOf(path, target);
  int error = BeginDosChange(name, target);
  if (!error) error = OpenReplacement(std::move(target.place), dosPath, target.exists, mode, replacement);
  if (error) {
    changes::EndChange(name);
    return error;
  }
  replacement.change = name;
  fchmod(replacement.fd, mode);
  if (target.exists) KeepOwner(replacement.fd, target.info);
  return 0;
}

int FinishReplacement(Replacement& replacement) {
  if (replacement.fd < 0) return kFileNotOpen;
  const int dir = replacement.place.dir.Get();
  const std::string& name = replacement.place.name;
  int error = 0;
  const std::string& dosPath = replacement.dosPath;
  if (!replacement.dated) DateWrittenFile(replacement.fd);
  if (host::HostSync(replacement.fd) != 0 && errno != EINVAL) error = HostFailed(errno, kDiskWriteError, dosPath);
  struct stat info {};
  std::optional<changes::KnownBytes> written;
  if (replacement.straight && fstat(replacement.fd, &info) == 0 &&
      static_cast<std::uint64_t>(info.st_size) == replacement.size)
    written = changes::KnownBytes{info.st_dev, info.st_ino, replacement.size, info.st_mtim, replacement.hash.Value()};
  // A new unnamed file takes its name straight from its opening, and a link
  // never takes a name that is already there. A replacing one first gets a
  // hidden name, which the rename then puts over the old file's in one step.
  bool named = false;
  if (!error && replacement.temp.name.empty()) {
    if (!replacement.replacing) {
      if (host::HostLinkOpenFile(replacement.fd, dir, name) == 0) named = true;
      else error = errno == EEXIST ? kAccessDenied : HostFailed(errno, kAccessDenied, dosPath);
    } else if (host::NameTemporaryFile(dir, replacement.fd, replacement.temp) != 0) {
      error = HostFailed(errno, kAccessDenied, dosPath);
    }
  }
  if (host::HostClose(replacement.fd) != 0 && !error) error = HostFailed(errno, kDiskWriteError, dosPath);
  replacement.fd = -1;
  if (!error && !named) {
    const std::string& temp = replacement.temp.name;
    if (!replacement.replacing) error = MoveToFreeName(dir, temp, dir, name, dosPath);
    else if (host::HostRenameAt(dir, temp, dir, name) != 0) error = HostFailed(errno, kAccessDenied, dosPath);
  }
  if (error && named) unlinkat(dir, name.c_str(), 0);
  if (error) host::RemoveTemporaryFile(dir, replacement.temp);
  else host::ForgetTemporaryFile(replacement.temp);
  auto& kept = State().keptAsBackup;
  if (!error && kept && kept->name == name && SameIdentity(dir, kept->dir)) kept.reset();
  if (!error) DateChangedEntry(dir);
  ForgetSnapshot(dir);
  const std::optional<changes::ChangedName> change = std::move(replacement.change);
  replacement = Replacement{};
  if (change) changes::EndChange(*change, written && !error ? &*written : nullptr);
  return error;
}

void AbandonReplacement(Replacement& replacement) {
  if (replacement.fd >= 0) {
    host::HostClose(replacement.fd);
    host::RemoveTemporaryFile(replacement.place.dir.Get(), replacement.temp);
  }
  const std::optional<changes::ChangedName> change = std::move(replacement.change);
  replacement = Replacement{};
  if (change) changes::EndChange(*change);
}

int RenameFile(const std::string& fromDosPath, const std::string& toDosPath) {
  host::Target from, to;
  DosPath fromPath, toPath;
  if (const int error = ResolveFile(fromDosPath, from, &fromPath)) return error;
  if (!from.exists) return kFileNotFound;
  if (const int error = ResolveNewName(toDosPath, to, &toPath)) return error;
  if (!SameDrive(fromPath, toPath)) return kNotSameDevice;
  // DOS renames a read-only file too; the file keeps its mark.
  if (to.exists) return kAccessDenied;
  const changes::ChangedName fromName = ChangeOf(fromPath, from), toName = ChangeOf(toPath, to);
  int error = BeginDosChange(fromName, from);
  if (!error) error = BeginDosChange(toName, to);
  if (!error)
    error = MoveToFreeName(from.place.dir.Get(), from.place.name, to.place.dir.Get(), to.place.name, toDosPath);
  if (!error) {
    changes::NotePreviewMove(true, fromName.label, toName.label);
    DateChangedEntry(from.place.dir.Get());
    DateChangedEntry(to.place.dir.Get());
  }
  ForgetSnapshot(from.place.dir.Get());
  ForgetSnapshot(to.place.dir.Get());
  changes::EndChange(fromName);
  changes::EndChange(toName);
  return error;
}

int KeepAsBackupFile(const std::string& dosPath, const std::string& backupDosPath) {
  host::Target file, backup;
  DosPath filePath, backupPath;
  if (const int error = ResolveFile(dosPath, file, &filePath)) return error;
  if (!file.exists) return kFileNotFound;
  if (const int error = ResolveNewName(backupDosPath, backup, &backupPath)) return error;
  if (!SameDrive(filePath, backupPath)) return kNotSameDevice;
  if (backup.exists || !S_ISREG(file.info.st_mode)) return kAccessDenied;
  // The backup is a copy, never a second name of the file: whatever way the
  // run ends, the two are separate files as they are on DOS, and the editor,
  // which changes the file in place, leaves the backup as it was.
  const changes::ChangedName backupName = ChangeOf(backupPath, backup);
  int error = BeginDosChange(backupName, backup);
  // In a preview the file is now read from the copy of its directory.
  if (!error && changes::PreviewActive() && ResolveFile(dosPath, file) != 0) error = kFileNotFound;
  if (!error) error = CopyToFreeName(file.Real(), dosPath, file.info, std::move(backup.place), backupDosPath);
  if (!error) changes::NotePreviewMove(false, DosForm(filePath), backupName.label);
  changes::EndChange(backupName);
  if (error) return error;
  struct stat dirInfo {};
  if (fstat(file.place.dir.Get(), &dirInfo) == 0)
    State().keptAsBackup = KeptFile{host::IdentityOf(dirInfo), file.place.name, host::IdentityOf(file.info)};
  return 0;
}

int EraseFile(const std::string& dosPath) {
  host::Target target;
  DosPath path;
  if (const int error = ResolveFile(dosPath, target, &path)) return error;
  if (!target.exists) return kFileNotFound;
  if (!S_ISREG(target.info.st_mode) || IsReadOnly(target.Real().dir.Get(), target.Real().name, target.info))
    return kAccessDenied;
  if (const int error = MediumWriteError(path.drive)) return error;
  const changes::ChangedName name = ChangeOf(path, target);
  int error = BeginDosChange(name, target);
  if (!error && unlinkat(target.place.dir.Get(), target.place.name.c_str(), 0) != 0)
    error = HostFailed(errno, kAccessDenied, dosPath);
  if (!error) DateChangedEntry(target.place.dir.Get());
  ForgetSnapshot(target.place.dir.Get());
  changes::EndChange(name);
  return error;
}

}  // namespace dos::detail
