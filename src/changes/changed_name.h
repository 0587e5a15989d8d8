// A name on a drive that the run is about to change, as the layer above
// found it: by the host names that lead to it from the drive's root, which
// is how the journal records it and the preview finds it again, and by the
// name the user knows it by, for reports and messages.
#pragma once

#include <string>
#include <vector>

#include "host/root.h"

namespace changes {

struct ChangedName {
  int drive = 0;                   // 0 for A
  std::vector<std::string> route;  // host names from the drive's root to the directory that holds it
  std::string name;                // its host name there (the name a new entry takes)
  std::string label;               // "C:\MORVA\MORVA.CFG"

  // The route and the name: the host names from the root to the entry.
  std::vector<std::string> Path() const;
};

// Whether a change may go ahead: in a preview, the directory that takes it
// must have been copied and the name found again in the copy.
enum class ChangeStart { Ready, CopyFailed, NameLost };

// Resolves the name again beneath its drive's root (as a substitution
// shows it, host/substitution.h). False when the drive is not mapped or
// the route no longer leads to the directory.
bool ResolveChangedName(const ChangedName& changed, host::Target& target);

}  // namespace changes
