// The private drive C: of one fuzzing process: a scratch tree made at the
// first input and mapped through MORVA_DRIVES, emptied between inputs and
// removed when the process ends, so that parallel fuzzing jobs never share
// a file and a run leaves nothing behind.
#pragma once

#include <set>
#include <string>

#include "support/scratch_tree.h"

namespace fuzz {

inline ScratchTree& Drive() {
  static ScratchTree tree;
  static const bool mapped = [] {
    tree.Dir("c");
    tree.SetEnv("MORVA_DRIVES", "C=" + tree.Path("c").string() + ",fixed");
    return true;
  }();
  (void)mapped;
  return tree;
}

// Removes every entry of C:\, so that each input starts from an empty drive.
inline void EmptyDrive() {
  for (const auto& entry : fs::directory_iterator(Drive().Path("c"))) fs::remove_all(entry.path());
}

// The host names in a directory of the drive ("c" for C:\), to show that no
// backup or temporary file stays.
inline std::set<std::string> DriveEntries(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(Drive().Path(directory)))
    names.insert(entry.path().filename());
  return names;
}

}  // namespace fuzz
