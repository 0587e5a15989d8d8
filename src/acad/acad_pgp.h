// The ACAD.PGP stage: the two command lines through which AutoCAD starts the
// editor go to the end of every ACAD.PGP the user confirms, after the lines
// of earlier installations have been taken out.
#pragma once

#include <string>

// Writes the two command lines to the open OutText, then closes it.
void AppendPgpCommands();

// Rewrites, or makes, the ACAD.PGP of one directory: a leftover backup
// numbered, the file kept as ACAD_PGP.OLD, its lines copied whole without
// the empty ones and the MORVA commands, and the two command lines after
// them.
void EditAcadPgp(const std::string& directory);

// The whole stage: the explanation and the question whether to go on, a
// directory for a new ACAD.PGP when the search found none, then every
// directory of the list, each file confirmed, backed up and rewritten.
// Sets AcadPgpStatus, AcadPgpEdited and AcadPgpDir.
void EditAcadPgpFiles();
