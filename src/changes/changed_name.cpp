// Changed names and where they lead now.
#include "changes/changed_name.h"

#include "drives/drive_map.h"

namespace changes {

std::vector<std::string> ChangedName::Path() const {
  std::vector<std::string> path = route;
  path.push_back(name);
  return path;
}

// An unmapped drive fails before its root is used; otherwise the whole path, route plus name, is
// walked from that root into target.
bool ResolveChangedName(const ChangedName& changed, host::Target& target) {
  const drives::Drive& drive = drives::DriveAt(changed.drive);
  return drive.mapped && host::ResolveRoute(*drive.root, changed.Path(), target);
}

}  // namespace changes
