// The directories in which the drive search found AutoCAD's start-up files,
// in the order found; the ACAD.PGP and ACAD.LSP stages walk them. One record
// for the run, reset when the search starts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Directory paths in DOS's full form without a trailing backslash (C:\ACAD),
// except for a root, which keeps it (C:\).
using AcadDirList = std::vector<std::string>;

struct AcadDirsRecord {
  AcadDirList AcadLspDirs;
  std::int16_t AcadLspCount = 0;  // hits found by the search; a typed-in directory is not counted
  AcadDirList AcadPgpDirs;
  std::int16_t AcadPgpCount = 0;
};

extern AcadDirsRecord AcadDirs;
void ResetAcadDirs();
