// DOS paths over the drive map.
#include "dos/dos_path.h"

#include <fcntl.h>

#include "dos/directory_snapshot.h"
#include "dos/dos_names.h"
#include "dos/dos_state.h"
#include "dos/io_result.h"
#include "drives/drive_map.h"

namespace dos::detail {

// Every return after the first leaves parsed partly filled, so callers use it only when 0 comes
// back. A path without a drive letter takes the current drive, and a drive letter not followed by
// a separator starts from that drive's current directory, so "C:FOO\BAR" with C's current
// directory WORK gives WORK, FOO, BAR.
int ParseDosPath(const std::string& path, DosPath& parsed, bool wildcardsInLast) {
  parsed = DosPath{};
  DosState& state = State();
  std::size_t i = 0;
  parsed.drive = state.currentDrive;
  if (path.size() >= 2 && path[1] == ':') {
    const char letter = path[0];
    if (letter >= 'a' && letter <= 'z') parsed.drive = letter - 'a';
    else if (letter >= 'A' && letter <= 'Z') parsed.drive = letter - 'A';
    else return kPathNotFound;
    i = 2;
  }
  if (!drives::IsMapped(parsed.drive)) return kInvalidDrive;

  auto isSeparator = [](char c) { return c == '\\' || c == '/'; };
  if (i < path.size() && isSeparator(path[i])) {
    ++i;
  } else {
    parsed.parts = state.currentDirs[parsed.drive];
  }
  // "C:" gives the current directory of C, and "C:\" gives its root. Both leave namesEntry false.
  if (i == path.size()) return kIoOk;  // the root, or the current directory of the drive

  std::vector<std::string> components;
  std::size_t start = i;
  // Letting j reach path.size() pushes the last component too, so components is never empty at the
  // check below.
  for (std::size_t j = i; j <= path.size(); ++j) {
    if (j == path.size() || isSeparator(path[j])) {
      components.push_back(path.substr(start, j - start));
      start = j + 1;
    }
  }
  // A trailing separator leaves an empty last component; an empty component in the middle, as in
  // "A\\B", fails the cut below with 3.
  if (components.back().empty()) {
    parsed.trailingSeparator = true;
    components.pop_back();
  }
  parsed.namesEntry = !components.empty();
  for (std::size_t k = 0; k < components.size(); ++k) {
    const std::string& component = components[k];
    if (component == ".") continue;
    if (component == "..") {
      // ".." at the root is dropped, so "\..\X" gives X.
      if (!parsed.parts.empty()) parsed.parts.pop_back();
      continue;
    }
    const bool last = k + 1 == components.size();
    // Only the last component may keep "?" and "*"; one in an earlier component makes the cut
    // refuse it.
    const std::string name = CutToDosName(component, wildcardsInLast && last);
    if (name.empty()) return kPathNotFound;
    parsed.parts.push_back(name);
  }
  // The directory that holds the last component must be one DOS can reach.
  DosPath directory = parsed;
  if (!directory.parts.empty()) directory.parts.pop_back();
  // Only the parent's form is measured, so a file name may take a full path up to 66 characters
  // plus its own 8.3 name.
  if (!FitsAsDirectory(directory)) return kPathNotFound;
  return kIoOk;
}

bool FitsAsDirectory(const DosPath& path) { return DosForm(path).size() <= kMaxDirectoryForm; }

std::string DosForm(const DosPath& path) {
  // Drive 2 with parts MORVA and SUB gives "C:\MORVA\SUB"; drive 2 with no parts gives "C:\".
  std::string text(1, static_cast<char>('A' + path.drive));
  text += ":";
  if (path.parts.empty()) return text + "\\";
  for (const auto& part : path.parts) text += "\\" + part;
  return text;
}

bool NamesDevice(const DosPath& path) {
  return !path.parts.empty() && IsDeviceName(path.parts.back());
}

int MediumWriteError(int drive) {
  const drives::Drive& entry = drives::DriveAt(drive);
  // An unmapped drive gives 0 here; other checks refuse it.
  if (!entry.mapped) return 0;
  if (entry.kind == drives::DriveKind::CdRom) return kAccessDenied;
  if (entry.kind == drives::DriveKind::DisketteImage) return kDiskWriteProtected;
  return 0;
}

namespace {

// The directory that holds the last of the components, with the host names
// of the directories on the way.
host::Fd ParentDirectory(const host::Root& root, const std::vector<std::string>& parts,
                         std::vector<std::string>& route) {
  // Callers pass at least one part, so count is the number of directories above the last one.
  const std::size_t count = parts.size() - 1;
  // Names spelt as DOS spells them, and no link on the way: the kernel
  // finds the directory in one call.
  if (host::Fd quick = host::OpenBeneath(root, parts, count)) {
    route.assign(parts.begin(), parts.end() - 1);
    return quick;
  }
  // The slower walk matches each name through LookupEntry, so a host spelling that differs in case
  // is still found, and route keeps that host spelling.
  host::Fd dir = host::OpenRootDirectory(root);
  for (std::size_t k = 0; k < count && dir; ++k) {
    host::Target step;
    if (!LookupEntry(dir.Get(), parts[k], step) || !S_ISDIR(step.info.st_mode)) return host::Fd();
    route.push_back(step.place.name);
    dir = host::EnterDirectory(dir.Get(), step);
  }
  return dir;
}

}  // namespace

int ResolveHost(const DosPath& path, host::Target& target) {
  target = host::Target{};
  const drives::Drive& drive = drives::DriveAt(path.drive);
  if (!drive.mapped || !drive.root->handle) return kPathNotFound;
  const std::vector<std::string>& parts = path.parts;
  if (parts.empty()) {
    target.place.dir = host::OpenRootDirectory(*drive.root);
    // The root gets an empty route and no name.
    target.exists = target.place.dir && fstat(target.place.dir.Get(), &target.info) == 0;
    return kIoOk;
  }
  // A device is found in every directory, so a host directory of its name
  // cannot be reached.
  for (std::size_t k = 0; k + 1 < parts.size(); ++k)
    if (IsDeviceName(parts[k])) return kPathNotFound;
  std::vector<std::string> route;
  host::Fd dir = ParentDirectory(*drive.root, parts, route);
  if (!dir) return kPathNotFound;
  target.exists = LookupEntry(dir.Get(), parts.back(), target);
  // A missing entry keeps its DOS name and no link, which is the name a newly made entry gets.
  if (!target.exists) {
    target.place.name = parts.back();
    target.link = false;
    target.linkEnd = host::Place{};
  }
  target.place.dir = std::move(dir);
  target.route = std::move(route);
  return kIoOk;
}

bool LookupEntry(int dirFd, const std::string& dosName, host::Target& target) {
  // The exact upper-case spelling is tried first. The listing is consulted only when a different
  // host spelling exists, so the same failed lookup is not repeated.
  if (host::TakeEntry(dirFd, dosName, target)) return true;
  const auto listing = ListingAt(dirFd);
  if (!listing) return false;
  const DirectoryListing::Entry* entry = ListingEntry(*listing, dosName);
  return entry && entry->hostName != dosName && host::TakeEntry(dirFd, entry->hostName, target);
}

int ResolveFile(const std::string& path, host::Target& target, DosPath* parsed) {
  DosPath dosPath;
  int error = ParseDosPath(path, dosPath);
  // Callers of ResolveFile see an unmapped drive as path not found.
  if (error == kInvalidDrive) error = kPathNotFound;
  if (error) return error;
  // This refuses "C:", "C:\" and "C:\DIR\". It also refuses "C:.." at the root, whose parts come
  // out empty.
  if (!dosPath.namesEntry || dosPath.parts.empty() || dosPath.trailingSeparator)
    return kPathNotFound;
  if (parsed) *parsed = dosPath;
  return ResolveHost(dosPath, target);
}

}  // namespace dos::detail
