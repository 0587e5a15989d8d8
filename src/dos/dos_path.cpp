// DOS paths over the drive map.
#include "dos/dos_path.h"

#include "dos/dos_names.h"
#include "dos/dos_state.h"
#include "dos/host_directory.h"
#include "dos/io_result.h"

namespace dos::detail {
namespace {

// The length of DosForm for the first count components of a path ("C:\" for
// none), without making the text: every path a search names is measured.
std::size_t DirectoryFormLength(const DosPath& path, std::size_t count) {
  if (count == 0) return 3;
  std::size_t length = 2;
  for (std::size_t k = 0; k < count; ++k) length += 1 + path.parts[k].size();
  return length;
}

}  // namespace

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
  if (!state.drives[parsed.drive].mapped) return kInvalidDrive;

  auto isSeparator = [](char c) { return c == '\\' || c == '/'; };
  if (i < path.size() && isSeparator(path[i])) {
    ++i;
  } else {
    parsed.parts = state.drives[parsed.drive].currentDir;
  }
  if (i == path.size()) return kIoOk;  // the root, or the current directory of the drive

  // Components are taken as they come; the text ends in a separator when
  // the last one is empty.
  std::size_t start = i;
  for (std::size_t j = i; j <= path.size(); ++j) {
    if (j < path.size() && !isSeparator(path[j])) continue;
    const bool last = j == path.size() || (j + 1 == path.size());
    if (j == path.size() && j == start) {
      parsed.trailingSeparator = true;
      break;
    }
    const std::string component = path.substr(start, j - start);
    start = j + 1;
    parsed.namesEntry = true;
    if (component == ".") continue;
    if (component == "..") {
      if (!parsed.parts.empty()) parsed.parts.pop_back();
      continue;
    }
    std::string name = CutToDosName(component, wildcardsInLast && last);
    if (name.empty()) return kPathNotFound;
    parsed.parts.push_back(std::move(name));
  }
  // The directory that holds the last component must be one DOS can reach.
  if (DirectoryFormLength(parsed, parsed.parts.empty() ? 0 : parsed.parts.size() - 1) > kMaxDirectoryForm)
    return kPathNotFound;
  return kIoOk;
}

bool FitsAsDirectory(const DosPath& path) {
  return DirectoryFormLength(path, path.parts.size()) <= kMaxDirectoryForm;
}

std::string DosForm(const DosPath& path) {
  std::string text(1, static_cast<char>('A' + path.drive));
  text += ":";
  if (path.parts.empty()) return text + "\\";
  for (const auto& part : path.parts) text += "\\" + part;
  return text;
}

namespace {

// Walks from a drive's root to the entry a path names. With remembered
// spellings, the directories on the way are taken from the snapshots the
// layer holds without asking the host, and only the last component is
// looked at; usedMemory tells whether that happened.
int WalkToEntry(const DosPath& path, std::string dir, bool trustMemory, HostTarget& target,
                bool& usedMemory) {
  target = HostTarget{};
  usedMemory = false;
  for (std::size_t k = 0; k + 1 < path.parts.size(); ++k) {
    if (trustMemory) {
      if (const DirectoryListing::Entry* entry = RememberedEntry(dir, path.parts[k])) {
        usedMemory = true;
        if (!entry->directory) return kPathNotFound;
        dir = JoinHost(dir, entry->hostName);
        continue;
      }
    }
    std::string hostName;
    struct stat info {};
    if (!LookupHostName(dir, path.parts[k], hostName, info) || !S_ISDIR(info.st_mode))
      return kPathNotFound;
    dir = JoinHost(dir, hostName);
  }
  target.hostDir = dir;
  std::string hostName;
  if (LookupHostName(dir, path.parts.back(), hostName, target.info)) {
    target.exists = true;
    target.hostPath = JoinHost(dir, hostName);
  } else {
    target.hostPath = JoinHost(dir, path.parts.back());
  }
  return kIoOk;
}

}  // namespace

int ResolveHost(const DosPath& path, HostTarget& target) {
  target = HostTarget{};
  const DriveEntry& drive = State().drives[path.drive];
  if (!drive.mapped) return kPathNotFound;
  if (path.parts.empty()) {
    target.hostDir = drive.hostRoot;
    target.hostPath = drive.hostRoot;
    target.exists = stat(drive.hostRoot.c_str(), &target.info) == 0;
    return kIoOk;
  }
  // A remembered spelling that no longer leads anywhere (the host renamed a
  // directory on the way) is not trusted: the path is walked again, asking
  // the host at every step.
  bool usedMemory = false;
  const int error = WalkToEntry(path, drive.hostRoot, true, target, usedMemory);
  if (!usedMemory || (!error && target.exists)) return error;
  return WalkToEntry(path, drive.hostRoot, false, target, usedMemory);
}

std::string RememberedHostPath(const DosPath& path) {
  const DriveEntry& drive = State().drives[path.drive];
  if (!drive.mapped) return "";
  std::string dir = drive.hostRoot;
  for (const std::string& part : path.parts) {
    const DirectoryListing::Entry* entry = RememberedEntry(dir, part);
    if (!entry || !entry->directory) return "";
    dir = JoinHost(dir, entry->hostName);
  }
  return dir;
}

int ResolveFile(const std::string& path, HostTarget& target, DosPath* parsed) {
  DosPath dosPath;
  int error = ParseDosPath(path, dosPath);
  if (error == kInvalidDrive) error = kPathNotFound;
  if (error) return error;
  if (!dosPath.namesEntry || dosPath.parts.empty() || dosPath.trailingSeparator)
    return kPathNotFound;
  if (parsed) *parsed = dosPath;
  return ResolveHost(dosPath, target);
}

}  // namespace dos::detail
