// The record of the directories that hold AutoCAD's start-up files.
#include "acad/acad_dirs.h"

AcadDirsRecord AcadDirs;

void ResetAcadDirs() { AcadDirs = AcadDirsRecord{}; }
