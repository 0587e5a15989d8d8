// From host paths back to DOS paths.
#include "dos/host_path.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "dos/dos_names.h"
#include "dos/dos_path.h"
#include "dos/dos_state.h"

namespace dos::detail {

std::string DosPathOfHost(const std::string& hostDir) {
  char resolved[PATH_MAX];
  if (!realpath(hostDir.c_str(), resolved)) return "";
  const std::string canonical = resolved;
  struct stat wanted {};
  if (stat(canonical.c_str(), &wanted) != 0) return "";

  int best = -1;
  std::size_t bestLength = 0;
  for (int number = 0; number < 26; ++number) {
    const auto& drive = State().drives[number];
    if (!drive.mapped) continue;
    const std::string& root = drive.hostRoot;
    const bool inside = canonical == root || root == "/" ||
                        (canonical.compare(0, root.size(), root) == 0 && canonical[root.size()] == '/');
    if (inside && (best < 0 || root.size() > bestLength)) {
      best = number;
      bestLength = root.size();
    }
  }
  if (best < 0) return "";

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
  HostTarget target;
  if (ResolveHost(path, target) || !target.exists || target.info.st_dev != wanted.st_dev ||
      target.info.st_ino != wanted.st_ino)
    return "";
  return DosForm(path);
}

std::string DosNameOfHostName(const std::string& hostName) {
  return CutToDosName(hostName);
}

}  // namespace dos::detail
