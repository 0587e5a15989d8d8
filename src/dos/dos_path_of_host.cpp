// From host paths back to DOS paths.
#include "dos/dos_path_of_host.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "dos/dos_names.h"
#include "dos/dos_path.h"
#include "drives/drive_map.h"

namespace dos::detail {
namespace {

// Whether a canonical host path is a directory or lies below it.
bool IsInside(const std::string& canonical, const std::string& root) {
  return canonical == root || root == "/" ||
         (canonical.compare(0, root.size(), root) == 0 && canonical[root.size()] == '/');
}

std::string Canonical(const std::string& hostPath) {
  char resolved[PATH_MAX];
  return realpath(hostPath.c_str(), resolved) ? resolved : "";
}

// The drive whose mapped directory holds a canonical host path (the
// directory itself or anything below it); where the directories of drives
// lie one inside the other, the innermost. -1 when no drive holds it.
int DriveHolding(const std::string& canonical) {
  int best = -1;
  std::size_t bestLength = 0;
  for (int number = 0; number < 26; ++number) {
    const drives::Drive& drive = drives::DriveAt(number);
    if (!drive.mapped || !IsInside(canonical, drive.root->hostPath)) continue;
    if (best < 0 || drive.root->hostPath.size() > bestLength) {
      best = number;
      bestLength = drive.root->hostPath.size();
    }
  }
  return best;
}

}  // namespace

std::string DosPathOfHost(const std::string& hostDir) {
  const std::string canonical = Canonical(hostDir);
  if (canonical.empty()) return "";
  struct stat wanted {};
  if (stat(canonical.c_str(), &wanted) != 0) return "";

  const int best = DriveHolding(canonical);
  if (best < 0) return "";
  const std::size_t bestLength = drives::DriveAt(best).root->hostPath.size();

  DosPath path;
  path.drive = best;
  std::string rest = canonical.substr(bestLength);
  std::size_t start = 0;
  while (start < rest.size()) {
    if (rest[start] == '/') {
      ++start;
      continue;
    }
    const std::size_t end = rest.find('/', start);
    const std::string component = rest.substr(start, end == std::string::npos ? end : end - start);
    // A directory named like a device cannot be reached: DOS finds the device.
    std::string dosName;
    if (!IsDosName(component, dosName) || IsDeviceName(dosName)) return "";
    path.parts.push_back(dosName);
    start = end == std::string::npos ? rest.size() : end;
  }
  // Where the host holds two spellings of one name, the DOS path may lead to
  // the other one; then this directory cannot be reached from DOS.
  host::Target target;
  if (ResolveHost(path, target) || !target.exists || host::IdentityOf(target.info) != host::IdentityOf(wanted))
    return "";
  return DosForm(path);
}

std::string DosNameOfHostName(const std::string& hostName) {
  return CutToDosName(hostName);
}

}  // namespace dos::detail
