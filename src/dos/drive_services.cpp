// DOS's services over the drive map.
#include "dos/drive_services.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>

#include "changes/drive_changes.h"
#include "dos/directory_snapshot.h"
#include "dos/dos_changes.h"
#include "dos/dos_path.h"
#include "dos/dos_state.h"
#include "dos/io_result.h"
#include "dos/written_dates.h"
#include "host/place.h"
#include "host/root.h"

namespace dos {
using detail::State;

// drives::MapDrive does the mapping; the current directory kept in State is cleared here, so the
// new drive starts at its root.
void MapDrive(char letter, const std::string& hostDir, std::optional<drives::DriveKind> kind) {
  drives::MapDrive(letter, hostDir, kind);
  // toupper takes the letter as unsigned char; a letter outside A..Z gives a number outside 0..25,
  // and nothing is cleared.
  const int number = std::toupper(static_cast<unsigned char>(letter)) - 'A';
  if (number >= 0 && number < 26) State().currentDirs[number].clear();
  // Snapshots that may describe the old mapping are dropped.
  detail::ForgetAllSnapshots();
}

int CurrentDrive() { return State().currentDrive; }

void SelectDrive(int drive) {
  // Only a number that drives::IsMapped accepts becomes current; anything else changes nothing.
  if (drives::IsMapped(drive)) State().currentDrive = drive;
}

bool GetCurrentDirectory(int drive, std::string& directory) {
  // Drive 0 means the current drive, otherwise the number is one-based: 1 for A.
  const int number = drive == 0 ? State().currentDrive : drive - 1;
  if (!drives::IsMapped(number)) return false;
  detail::DosPath path;
  path.drive = number;
  path.parts = State().currentDirs[number];
  directory = detail::DosForm(path);
  return true;
}

void ChangeDirectory(const std::string& path) {
  if (IoPending()) return;
  detail::DosPath parsed;
  const int error = detail::ParseDosPath(path, parsed);
  if (error) return SetIoError(error);
  if (path.empty()) return SetIoError(kPathNotFound);
  host::Target target;
  if (!detail::FitsAsDirectory(parsed) || detail::NamesDevice(parsed) ||
      detail::ResolveHost(parsed, target) || !target.exists || !S_ISDIR(target.info.st_mode))
    return SetIoError(kPathNotFound);
  // Current directories are kept in State, apart from the drive map, one entry per drive index.
  State().currentDirs[parsed.drive] = parsed.parts;
  if (path.size() >= 2 && path[1] == ':') State().currentDrive = parsed.drive;
}

void MakeDirectory(const std::string& path) {
  if (IoPending()) return;
  detail::DosPath parsed;
  int error = detail::ParseDosPath(path, parsed);
  if (error == kInvalidDrive) error = kPathNotFound;
  if (error) return SetIoError(error);
  if (!parsed.namesEntry || parsed.parts.empty() || detail::NamesDevice(parsed))
    return SetIoError(kAccessDenied);
  if (!detail::FitsAsDirectory(parsed)) return SetIoError(kPathNotFound);
  // The medium's own write error is passed on, rather than a fixed access denied.
  if (const int error = detail::MediumWriteError(parsed.drive)) return SetIoError(error);
  host::Target target;
  if (detail::ResolveHost(parsed, target)) return SetIoError(kPathNotFound);
  if (target.exists) return SetIoError(kAccessDenied);
  // The same change name goes to BeginDosChange and to EndChange, so the two calls always pair.
  const changes::ChangedName name = detail::ChangeOf(parsed, target);
  error = detail::BeginDosChange(name, target);
  if (!error && mkdirat(target.place.dir.Get(), target.place.name.c_str(), 0777) != 0) {
    // errno is saved before HostPath and NoteHostFailure run, since their own host calls could
    // overwrite it.
    const int hostError = errno;
    error = hostError == ENOENT || hostError == ENOTDIR ? kPathNotFound : kAccessDenied;
    detail::NoteHostFailure(HostPath(path), hostError);
  }
  // On success, both the new entry and its parent directory get their change dates.
  if (!error) {
    detail::DateChangedEntry(target.place.dir.Get(), target.place.name);
    detail::DateChangedEntry(target.place.dir.Get());
  }
  // The snapshot and the change are closed on every path after BeginDosChange, whether or not
  // mkdirat succeeded.
  detail::ForgetSnapshot(target.place.dir.Get());
  changes::EndChange(name);
  if (error) SetIoError(error);
}

std::string FullPath(const std::string& path) {
  detail::DosPath parsed;
  if (detail::ParseDosPath(path, parsed)) return "";
  return detail::DosForm(parsed);
}

std::string HostPath(const std::string& dosPath) {
  detail::DosPath parsed;
  if (detail::ParseDosPath(dosPath, parsed)) return "";
  // Components that do not exist yet keep the names they would be made with.
  const drives::Drive& drive = drives::DriveAt(parsed.drive);
  // The walk starts from the root's host path and a duplicate of its handle, so the drive's own
  // handle is only read.
  std::string host = drive.root->hostPath;
  host::Fd dir = host::Duplicate(drive.root->handle.Get());
  for (const auto& part : parsed.parts) {
    host::Target entry;
    const bool existing = dir && detail::LookupEntry(dir.Get(), part, entry);
    host += (host.back() == '/' ? "" : "/") + (existing ? entry.place.name : part);
    host::Fd next;
    if (existing && S_ISDIR(entry.info.st_mode))
      next = host::Fd(entry.link ? host::OpenPlace(entry.linkEnd, O_PATH | O_DIRECTORY)
                                 : host::OpenAt(dir.Get(), entry.place.name, O_PATH | O_DIRECTORY));
    dir = std::move(next);
  }
  return host;
}

std::optional<drives::ParameterBlock> DriveParameterBlock(int drive) {
  // Drive 0 means the current drive, otherwise one-based; drives::ParameterBlockOf decides what
  // the index yields.
  return drives::ParameterBlockOf(drive == 0 ? State().currentDrive : drive - 1);
}

const std::uint8_t* NetworkDriveFlags() { return drives::NetworkDriveFlags(); }

}  // namespace dos

