// The record of the ACAD.PGP and ACAD.LSP stages.
#include "acad/acad_editing.h"

AcadEditingRecord AcadEditing;

void ResetAcadEditing() { AcadEditing = AcadEditingRecord{}; }
