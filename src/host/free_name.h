// Moving an entry to a name that must stay free, whatever the file system
// offers for it.
#pragma once

#include <string>

namespace host {

// Moves an entry between open directories to a name that must stay free:
// an atomic rename that refuses to replace where the file system has one,
// else a link and an unlink, else a rename after a last look at the name.
// 0, or the errno: EEXIST when the name is taken.
int MoveToFreeName(int fromDir, const std::string& from, int toDir, const std::string& to);

}  // namespace host
