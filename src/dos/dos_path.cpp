// DOS paths over the drive map.
#include "dos/dos_path.h"

#include "dos/dos_names.h"
#include "dos/dos_state.h"
#include "dos/io_result.h"

namespace dos::detail {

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

  std::vector<std::string> components;
  std::size_t start = i;
  for (std::size_t j = i; j <= path.size(); ++j) {
    if (j == path.size() || isSeparator(path[j])) {
      components.push_back(path.substr(start, j - start));
      start = j + 1;
    }
  }
  if (components.back().empty()) {
    parsed.trailingSeparator = true;
    components.pop_back();
  }
  parsed.namesEntry = !components.empty();
  for (std::size_t k = 0; k < components.size(); ++k) {
    const std::string& component = components[k];
    if (component == ".") continue;
    if (component == "..") {
      if (!parsed.parts.empty()) parsed.parts.pop_back();
      continue;
    }
    const bool last = k + 1 == components.size();
    const std::string name = CutToDosName(component, wildcardsInLast && last);
    if (name.empty()) return kPathNotFound;
    parsed.parts.push_back(name);
  }
  // The directory that holds the last component must be one DOS can reach.
  DosPath directory = parsed;
  if (!directory.parts.empty()) directory.parts.pop_back();
  if (!FitsAsDirectory(directory)) return kPathNotFound;
  return kIoOk;
}

bool FitsAsDirectory(const DosPath& path) { return DosForm(path).size() <= kMaxDirectoryForm; }

std::string DosForm(const DosPath& path) {
  std::string text(1, static_cast<char>('A' + path.drive));
  text += ":";
  if (path.parts.empty()) return text + "\\";
  for (const auto& part : path.parts) text += "\\" + part;
  return text;
}

bool NamesDevice(const DosPath& path) {
  return !path.parts.empty() && IsDeviceName(path.parts.back());
}

bool OnReadOnlyMedium(int drive) {
  return drive >= 0 && drive < 26 && State().drives[drive].mapped &&
         State().drives[drive].kind == DriveKind::CdRom;
}

int ResolveHost(const DosPath& path, HostTarget& target) {
  return ResolveBeneath(path.drive, path.parts, target);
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
