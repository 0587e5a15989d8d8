// The ACAD.PGP stage: the two command lines through which AutoCAD starts the
// editor go to the end of every ACAD.PGP the user confirms, after the lines
// of earlier installations have been taken out.
#pragma once

// Writes the two command lines to the open OutText, then closes it.
void AppendPgpCommands();

// The whole stage: the explanation and the question whether to go on, a
// directory for a new ACAD.PGP when the search found none, then every
// directory of the list, each file confirmed, backed up and rewritten.
// Sets AcadPgpStatus, AcadPgpEdited and AcadPgpDir.
void EditAcadPgpFiles();
