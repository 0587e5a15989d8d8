// Editing ACAD.LSP: the old file is copied without the editor's earlier
// blocks and routines, and MORVA.LSP is appended as a marked block.
#include "acad/acad_lsp.h"

#include "acad/acad_dirs.h"
#include "acad/acad_editing.h"
#include "acad/acad_file_questions.h"
#include "acad/line_key.h"
#include "acad/lisp_routines.h"
#include "common/answers.h"
#include "common/line_pieces.h"
#include "common/paths.h"
#include "common/text.h"
#include "config/lisp_settings.h"
#include "console/screen.h"
#include "dialogue/dialogue.h"
#include "dialogue/editor_settings.h"
#include "dialogue/numbered_backup.h"
#include "dialogue/run_state.h"

namespace {

constexpr int kSummaryRow = 22;
constexpr int kTestFileCode = 24;
constexpr int kTestReadCode = 99;
constexpr int kReadLineCode = 27;
constexpr int kCopyLineCode = 30;
constexpr int kCloseBackupCode = 31;
constexpr int kPrepareBlockCode = 22;
constexpr int kOpenBlockCode = 24;

const char* const kLspFile = "ACAD.LSP";
const std::string kProtectedMark = "AUTOCAD PROTECTED LISP FILE";

// The marker lines and settings lines of a block written earlier, and every
// comment that begins with the product word. A settings line disabled by a
// semicolon holds the second text as well.
bool IsMorvaLine(const std::string& key) {
  return key.find(";MORVA") != std::string::npos || key.find("(SETQ MORVA") != std::string::npos;
}

// Copies the old file (InText) to the new one (OutText), leaving out, when
// the user asked for it, what earlier installations wrote and the routines
// whose names the editor uses. A line's start decides; lines are copied
// whole, a piece at a time: cutting a long line would corrupt the user's
// file.
void CopyWithoutOldRoutines() {
  while (!InText.Eof()) {
    const std::string start = ReadLineStart(InText);
    CheckIo(kReadLineCode);
    RoutineRemoval removal;
    if (EditorSettings.RemoveOldFunctions) {
      const std::string key = LineKey(start);
      if (IsMorvaLine(key)) {
        InText.ReadLn();  // passes over the rest of the line
        CheckIo(kReadLineCode);
        continue;
      }
      if (const RoutineHead* head = FindRoutineHead(key)) {
        RemoveRoutine(*head, start, removal);
        continue;
      }
    }
    CheckIo(CopyLine(start, InText, OutText) == LineCopyStep::Read ? kReadLineCode : kCopyLineCode);
  }
  InText.Close();
  CheckIo(kCloseBackupCode);
}

void ShowProtectedFile(const std::string& directory) {
  ClearBody(kSummaryRow);
  // The leading blank is written on its own: g++ 12 warns falsely of
  // overlapping copies (-Wrestrict) on a literal plus a temporary string.
  crt::Write(" ");
  crt::WriteLn(WithBackslash(directory) + "ACAD.LSP is a protected file.");
  crt::WriteLn(" The demand loading routines for MORVA's lisp interface cannot be installed");
  crt::WriteLn(" in this file.  You can still manually load MORVA by typing (LOAD\"MORVA\") at");
  crt::WriteLn(" the AutoCAD command prompt.");
  crt::WriteLn();
  crt::WriteLn(" Press any key to continue.");
  // An unattended run with an answers file and no keys goes on: the
  // notice asks nothing.
  if (!KeysAnswerQuestions()) return;
  char character;
  ReadKeyCode(character);
}

}  // namespace

bool IsProtectedLispFile(const std::string& path) {
  InText.Assign(path);
  CheckIo(kTestFileCode);
  InText.Reset();
  CheckIo(kTestFileCode);
  const std::string start = InText.Read(kProtectedMark.size());
  CheckIo(kTestReadCode);
  InText.Close();
  CheckIo(kTestFileCode);
  return UpperString(start) == kProtectedMark;
}

void EditAcadLsp() {
  const std::string& directory = AcadEditing.AcadLspDir;
  NumberOldBackup(directory, kAcadLspFile);
  const bool existed = FileExists(WithBackslash(directory) + kLspFile);
  BackupAndReopen(directory, kAcadLspFile);
  if (existed) CopyWithoutOldRoutines();

  InText.Assign(WithBackslash(RunState.InstallDir) + "MORVA.LSP");
  CheckIo(kPrepareBlockCode);
  InText.Reset();
  CheckIo(kOpenBlockCode);
  CopyLispSettings(true);
}

void EditAcadLspFiles() {
  ClearBody(kSummaryRow);
  crt::WriteLn(" Your ACAD.LSP file will now be automatically edited to add the MORVA demand");
  crt::WriteLn(" loading routines, unless you choose to manually install them per instructions");
  crt::WriteLn(" in the MORVA User's Manual, or choose to load MORVA yourself each time it is");
  crt::WriteLn(" used.  We recommend that you allow the automatic installation to continue. If");
  crt::WriteLn(" you continue, you will be asked for confirmation for each ACAD.LSP file found");
  crt::WriteLn(" on your system.  MORVA saves a backup of each original, named ACAD_LSP.OLD.");
  EditorSettings.AcadLspStatus =
      AskChoice(kAcadLspAutomaticQuestion, "Continue with automatic ACAD.LSP installation? [Y/n]", 9, 'Y') ==
      'Y';
  if (!EditorSettings.AcadLspStatus) return;

  ClearBody(kSummaryRow);
  crt::WriteLn(" When editing your ACAD.LSP files, this installation program can automatically");
  crt::WriteLn(" remove older MORVA installations and (perhaps) other conflicting routines with");
  crt::WriteLn(" names identical to those MORVA uses (CE, CC, Znp???, etc).  If you prefer, you");
  crt::WriteLn(" can disable this feature and manually edit your files to check for and remove");
  crt::WriteLn(" any conflicting routines.  Regardless, MORVA saves a backup of each original.");
  EditorSettings.RemoveOldFunctions =
      AskChoice(kRemoveOldFunctionsQuestion, "Do you want MORVA to remove the old functions? [Y/n]", 9, 'Y') ==
      'Y';

  AcadDirList& dirs = AcadDirs.AcadLspDirs;
  if (dirs.empty()) {
    AskNewAcadFileDirectory(kAcadLspFileQuestions, kLspFile, kSummaryRow, AcadEditing.AcadLspDir,
                            AcadEditing.AcadPgpDir);
    dirs.push_back(AcadEditing.AcadLspDir);
  }
  // A directory typed in because the search found none is the one file there is.
  const std::int16_t found = AcadDirs.AcadLspCount > 0 ? AcadDirs.AcadLspCount : 1;
  std::int16_t position = 0;
  for (const std::string& directory : dirs) {
    ++position;
    AcadEditing.AcadLspDir = directory;
    if (!InstallInAcadFile(kAcadLspFileQuestions, kLspFile, kSummaryRow, position, found, directory))
      continue;
    ShowInstallingIn(kLspFile, kSummaryRow, directory);
    const std::string file = WithBackslash(directory) + kLspFile;
    if (FileExists(file) && IsProtectedLispFile(file)) {
      ShowProtectedFile(directory);
      continue;
    }
    EditAcadLsp();
    AcadEditing.AcadLspEdited = true;
  }
  EditorSettings.AcadLspStatus = AcadEditing.AcadLspEdited;
}
