// The questions that the ACAD.PGP and ACAD.LSP stages ask alike: where to
// make the file when the drive search found none, whether to install in
// each file found, and the line that names the file being edited.
#pragma once

#include <cstdint>
#include <string>

// Asks, on a cleared body with the stage's summary row marked, for the
// directory where a new file (ACAD.PGP or ACAD.LSP) is to be made, offering
// the proposed directory, until one is accepted; Quit ends the installer.
void AskNewAcadFileDirectory(const std::string& fileName, int summaryRow, std::string& directory,
                             const std::string& proposed);

// Whether to install in the file of a directory of the stage's list. When
// the directory holds the file, asks on a cleared body naming the file's
// position and the number of files found; otherwise the answer is yes, as
// for a directory typed in or a file that has gone since the search.
bool InstallInAcadFile(const std::string& fileName, int summaryRow, std::int16_t position,
                       std::int16_t found, const std::string& directory);

// Clears the body with the stage's summary row marked and names the file
// being edited on row 3, leaving the cursor after the text.
void ShowInstallingIn(const std::string& fileName, int summaryRow, const std::string& directory);
