// The questions shared by the ACAD.PGP and ACAD.LSP stages.
#include "acad/acad_file_questions.h"

#include "common/paths.h"
#include "console/screen.h"
#include "dialogue/dialogue.h"
#include "dialogue/directory_entry.h"

void AskNewAcadFileDirectory(const std::string& fileName, int summaryRow, std::string& directory,
                             const std::string& proposed) {
  ClearBody(summaryRow);
  crt::WriteLn(" An " + fileName + " file was not found on your system.  Enter a drive/directory where");
  crt::WriteLn(" one can be created (preferably your AutoCAD system directory).");
  DirectoryRequest request;
  request.label = fileName;
  request.defaultText = proposed;
  request.quitEndsInstaller = true;
  bool done = false;
  while (!done) AskDirectory(directory, request, done);
}

bool InstallInAcadFile(const std::string& fileName, int summaryRow, std::int16_t position,
                       std::int16_t found, const std::string& directory) {
  const std::string file = WithBackslash(directory) + fileName;
  if (!FileExists(file)) return true;
  ClearBody(summaryRow);
  crt::WriteLn(" File (" + std::to_string(position) + ") of (" + std::to_string(found) + ") " +
               fileName + " files found.");
  return AskChoice("Install MORVA in " + file + "? [Y/n]", 4, "YN", 'Y') == 'Y';
}

void ShowInstallingIn(const std::string& fileName, int summaryRow, const std::string& directory) {
  ClearBody(summaryRow);
  crt::Write(" Installing MORVA in " + WithBackslash(directory) + fileName + "...");
}
