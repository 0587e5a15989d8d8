// The sample world of examples/ on a scratch drive tree: the distribution
// diskette as drive A: and a drive C: whose C:\ACAD holds AutoCAD's
// ACAD.PGP and ACAD.LSP.
#pragma once

#include "support/program_run.h"

inline const fs::path kExamples = fs::path(MORVA_SOURCE_DIR) / "examples";

inline void MakeSampleWorld(DriveTree& tree) {
  fs::copy(kExamples / "distribution", tree.Dir("a"), fs::copy_options::recursive);
  fs::copy(kExamples / "drive-c", tree.Dir("c"), fs::copy_options::recursive);
}

// The distribution's files, as an Installation copies them, in a host
// directory of the tree.
inline void CopyDistribution(DriveTree& tree, const std::string& dir) {
  fs::copy(kExamples / "distribution", tree.Dir(dir), fs::copy_options::recursive);
}
