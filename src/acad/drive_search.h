// The search of the hard disks for AutoCAD's ACAD.LSP and ACAD.PGP and for an
// earlier installation of the editor (its MORVA.LSP), before any directory
// is asked for.
#pragma once

#include <string>

#include "dialogue/question.h"

// "Do you want to search drives F and up? [y/N]", asked at most once a run.
extern const Question kSearchDrivesQuestion;

// Searches drives C to Z: fills both lists of AcadDirs with their counts and
// sets InstallDir to the first directory that holds MORVA.LSP (empty when
// none does). Drives that are not searched as a matter of course are
// searched only after the user agreed. Afterwards the current drive and
// directory are those of the call.
void SearchAcadFiles();

// Searches one drive from its root, when it can be selected.
void SearchDrive(char letter);

// Whether a drive is walked by SearchDirectory alone, with the DOS layer's
// directory searches, instead of the ordered walk (parallel_walk.h) that
// gives the same result faster: the tests hold the one against the other.
void SetPlainDriveWalk(bool plain);

// Visits one directory of a drive and, depth first, every subdirectory whose
// attribute is the directory bit alone. dir is the path from the drive's
// root, starting and ending with a backslash ("\" or "\ACAD\SUPPORT\").
void SearchDirectory(char letter, const std::string& dir);
