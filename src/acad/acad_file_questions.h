// The questions that the ACAD.PGP and ACAD.LSP stages ask alike: where to
// make the file when the drive search found none, whether to install in
// each file found, and the line that names the file being edited; and the
// names by which an answers file answers the questions of both stages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dialogue/directory_entry.h"
#include "dialogue/question.h"

// "Continue with automatic ACAD.PGP installation? [Y/n]", the same for
// ACAD.LSP, and "Do you want MORVA to remove the old functions? [Y/n]".
extern const Question kAcadPgpAutomaticQuestion;
extern const Question kAcadLspAutomaticQuestion;
extern const Question kRemoveOldFunctionsQuestion;

// What a stage asks of its files: whether to install in each file found,
// named by the file's directory ("acad-pgp C:\ACAD"), and the directory
// where a new file is to be made.
struct AcadFileQuestions {
  const Question* install;
  DirectoryQuestions newFileDirectory;
};
extern const AcadFileQuestions kAcadPgpFileQuestions;
extern const AcadFileQuestions kAcadLspFileQuestions;

// Every question of the drive search and of the two stages.
const std::vector<const Question*>& AcadQuestions();

// With --strict, a line of the answers file that answers the question of a
// file in a directory where the drive search found no such file stops the
// run, right after the search and before anything is written: on another
// machine such a line would go unused, and the files found would be
// answered otherwise than the user meant.
void RefuseAnswersForFilesNotFound();

// Asks, on a cleared body with the stage's summary row marked, for the
// directory where a new file (ACAD.PGP or ACAD.LSP) is to be made, offering
// the proposed directory, until one is accepted; Quit ends the installer.
void AskNewAcadFileDirectory(const AcadFileQuestions& questions, const std::string& fileName,
                             int summaryRow, std::string& directory, const std::string& proposed);

// Whether to install in the file of a directory of the stage's list. When
// the directory holds the file, asks on a cleared body naming the file's
// position and the number of files found; otherwise the answer is yes, as
// for a directory typed in or a file that has gone since the search.
bool InstallInAcadFile(const AcadFileQuestions& questions, const std::string& fileName, int summaryRow,
                       std::int16_t position, std::int16_t found, const std::string& directory);

// Clears the body with the stage's summary row marked and names the file
// being edited on row 3, leaving the cursor after the text.
void ShowInstallingIn(const std::string& fileName, int summaryRow, const std::string& directory);
