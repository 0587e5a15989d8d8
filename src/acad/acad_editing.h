// What the ACAD.PGP and ACAD.LSP stages keep for the run: the directory each
// is working on, and whether each has written into at least one file. One
// record for the run, reset at program start.
#pragma once

#include <string>

struct AcadEditingRecord {
  // The ACAD.PGP directory last visited; the ACAD.LSP stage offers it when
  // it has to ask where to make a new ACAD.LSP.
  std::string AcadPgpDir;
  bool AcadPgpEdited = false;
  std::string AcadLspDir;
  bool AcadLspEdited = false;
};

extern AcadEditingRecord AcadEditing;
void ResetAcadEditing();
