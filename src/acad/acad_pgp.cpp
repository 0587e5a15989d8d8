// Editing ACAD.PGP: the old file is copied without its MORVA lines and the
// two command lines are appended.
#include "acad/acad_pgp.h"

#include <string>

#include "acad/acad_dirs.h"
#include "acad/acad_editing.h"
#include "acad/acad_file_questions.h"
#include "acad/line_key.h"
#include "common/line_pieces.h"
#include "common/paths.h"
#include "console/screen.h"
#include "dialogue/dialogue.h"
#include "dialogue/editor_settings.h"
#include "dialogue/numbered_backup.h"
#include "dialogue/run_state.h"

namespace {

constexpr int kSummaryRow = 21;
constexpr int kReadLineCode = 10;
constexpr int kCopyLineCode = 11;
constexpr int kCloseBackupCode = 12;
constexpr int kCommandLineCode = 16;
constexpr int kCloseNewCode = 21;

const char* const kPgpFile = "ACAD.PGP";

// Every command whose name starts with the product word goes, in any case
// and however indented, so that the pair of an earlier installation never
// stays beside the new one. The start of the line tells.
bool IsMorvaCommand(const std::string& lineStart) {
  return LineKey(lineStart).compare(0, 5, "MORVA") == 0;
}

// Copies the old file (InText) to the new one (OutText) without its empty
// lines and MORVA commands. Lines are copied whole, a piece at a time:
// cutting a long line would corrupt the user's file.
void CopyWithoutMorvaCommands() {
  while (!InText.Eof()) {
    const std::string start = ReadLineStart(InText);
    CheckIo(kReadLineCode);
    if (start.empty() || IsMorvaCommand(start)) {
      InText.ReadLn();  // passes over the rest of the line
      CheckIo(kReadLineCode);
      continue;
    }
    CheckIo(CopyLine(start, InText, OutText) == LineCopyStep::Read ? kReadLineCode : kCopyLineCode);
  }
  InText.Close();
  CheckIo(kCloseBackupCode);
}

}  // namespace

void EditAcadPgp(const std::string& directory) {
  NumberOldBackup(directory, kAcadPgpFile);
  const bool existed = FileExists(WithBackslash(directory) + kPgpFile);
  BackupAndReopen(directory, kAcadPgpFile);
  if (existed) CopyWithoutMorvaCommands();
  AppendPgpCommands();
}

void AppendPgpCommands() {
  // The program is the editor itself, or the batch file that starts it.
  const std::string program = WithBackslash(RunState.InstallDir) +
                              (EditorSettings.UseBatchFile ? "MORVA4" : "MORVA");
  OutText.WriteLn("MORVA!," + program + " /A,300000,,0");
  CheckIo(kCommandLineCode);
  OutText.WriteLn("MORVAX," + program + " /X,300000,,4");
  CheckIo(kCommandLineCode);
  OutText.Flush();
  OutText.Close();
  CheckIo(kCloseNewCode);
}

void EditAcadPgpFiles() {
  ClearBody(kSummaryRow);
  crt::WriteLn(" Your ACAD.PGP file will now be automatically edited to add the two required");
  crt::WriteLn(" MORVA command lines, unless you choose to manually install MORVA per the");
  crt::WriteLn(" instructions in the MORVA User's Manual.  We recommend that you allow the");
  crt::WriteLn(" automatic installation to continue.  If you continue, you will be asked for");
  crt::WriteLn(" confirmation for each ACAD.PGP file found on your system. MORVA will save a");
  crt::WriteLn(" backup of each original, named ACAD_PGP.OLD.");
  EditorSettings.AcadPgpStatus =
      AskChoice(kAcadPgpAutomaticQuestion, "Continue with automatic ACAD.PGP installation? [Y/n]", 9, 'Y') ==
      'Y';
  if (!EditorSettings.AcadPgpStatus) return;

  AcadDirList& dirs = AcadDirs.AcadPgpDirs;
  if (dirs.empty()) {
    AskNewAcadFileDirectory(kAcadPgpFileQuestions, kPgpFile, kSummaryRow, AcadEditing.AcadPgpDir,
                            RunState.InstallDir);
    dirs.push_back(AcadEditing.AcadPgpDir);
  }
  // A directory typed in because the search found none is the one file there is.
  const std::int16_t found = AcadDirs.AcadPgpCount > 0 ? AcadDirs.AcadPgpCount : 1;
  std::int16_t position = 0;
  for (const std::string& directory : dirs) {
    ++position;
    AcadEditing.AcadPgpDir = directory;
    if (!InstallInAcadFile(kAcadPgpFileQuestions, kPgpFile, kSummaryRow, position, found, directory))
      continue;
    ShowInstallingIn(kPgpFile, kSummaryRow, directory);
    EditAcadPgp(directory);
    AcadEditing.AcadPgpEdited = true;
  }
  EditorSettings.AcadPgpStatus = AcadEditing.AcadPgpEdited;
}
