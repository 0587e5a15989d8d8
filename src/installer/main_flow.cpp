// The installer's run: start-up, then the stages one after the other in
// their fixed order, then the final screen. Every way out, the normal end
// included, goes through QuitInstaller.
#include "installer/main_flow.h"

#include <string>
#include <vector>

#include "acad/acad_editing.h"
#include "acad/acad_file_questions.h"
#include "acad/acad_lsp.h"
#include "acad/acad_pgp.h"
#include "acad/drive_search.h"
#include "common/paths.h"
#include "common/text.h"
#include "config/completion.h"
#include "config/lisp_settings.h"
#include "config/questionnaire.h"
#include "config/startup_files.h"
#include "config/switch_file.h"
#include "console/keyboard.h"
#include "console/program_exit.h"
#include "console/screen.h"
#include "dialogue/dialogue.h"
#include "dialogue/directory_entry.h"
#include "dialogue/editor_settings.h"
#include "dialogue/numbered_backup.h"
#include "dialogue/run_state.h"
#include "dialogue/summary.h"
#include "dialogue/today.h"
#include "dictionary/dictionary_setup.h"
#include "dictionary/user_words.h"
#include "dos/drive_services.h"
#include "dos/machine.h"
#include "installer/copy_stage.h"
#include "installer/installer_questions.h"

namespace {

// The title row is exactly 80 characters: the program's title and a notice.
const std::string kTitle =
    std::string(" MORVAIN v4.03 MORVA Installation/Configuration") + "     For AutoCAD R9 to R12 on DOS";

// Ctrl-C and Ctrl-Break as the keyboard gives them.
constexpr char kBreakKey = 3;

constexpr ScreenColorSet kColorSet{0x1F, 0x71, 0x1B, 0x31, 0x70};
constexpr ScreenColorSet kMonochromeSet{0x70, 0x07, 0x07, 0x07, 0x0F};

// The files an Installation copies without question, in the order they are
// looked for.
const std::vector<std::string> kDistributionFiles = {
    "MORVA.EXE",    "MORVA.OVR",  "MORVAIN.EXE", "MORVACFG.EXE", "MORVA.LSP",  "MORVA40X.LSP",
    "ZNPC40.LSP",   "ZNPE40.LSP", "ZNPJ40.LSP",  "ZNPM40.LSP",   "ZNPP40.LSP", "ZNPR40.LSP"};

// The status line before the editor's directory is known.
std::string FirstStatusLine() {
  return std::string(25, ' ') + "MORVA INSTALLATION" + "  " + TodayString() + std::string(27, ' ');
}

void DrawFrame() {
  const ScreenColorSet& colors = RunState.ScreenColors;
  crt::WriteAt(1, 1, kTitle, colors.TitleAttr);
  for (int row = 2; row <= 10; ++row) crt::WriteAt(row, 1, std::string(80, ' '), colors.BodyAttr);
  crt::WriteAt(11, 1, FirstStatusLine(), colors.StatusAttr);
  for (int row = 12; row <= 22; ++row) {
    crt::WriteAt(row, 1, std::string(80, ' '), colors.SummaryAttr);
  }
}

void WriteLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) crt::WriteLn(line);
}

bool IsConfiguration() { return RunState.SetupMode == SetupKind::Configuration; }

// Stage 1.
void AskSetupMode() {
  WriteLines({" Welcome to the MORVA v4.03 Installation/Configuration program.  If you are",
              " installing MORVA for the first time or updating an older version of MORVA,",
              " choose Installation. If you have previously installed MORVA v4.03 and wish",
              " to modify its defaults, choose Configuration.",
              ""});
  if (AskChoice(kSetupModeQuestion, "Installation or Configuration? [I/c]", 8, 'I') == 'C') {
    RunState.SetupMode = SetupKind::Configuration;
  }
}

// Stage 2: nothing has been touched yet when a file is missing.
void CheckDistributionFiles() {
  for (const std::string& name : kDistributionFiles) {
    if (FileExists(name)) continue;
    AbortInstaller({" Installation requires the following files on the default drive/directory:",
                    " MORVA.EXE, MORVA.OVR, MORVAIN.EXE, MORVACFG.EXE, MORVA.LSP, MORVA40X.LSP,",
                    " ZNPC40.LSP, ZNPE40.LSP, ZNPJ40.LSP, ZNPM40.LSP, ZNPP40.LSP and ZNPR40.LSP.",
                    " One or more is missing - INSTALLATION ABORTED."},
                   kExitFilesMissing);
  }
}

// Stage 4.
void AskAutoLispKind() {
  ClearBody(12);
  WriteLines({" MORVA works with both 286 and 386 DOS versions of AutoCAD R9 through R12.",
              " Please pick the system type which describes your AutoLISP environment:",
              "   1. AutoCAD 286 R9 or later using Regular AutoLISP.",
              "   2. AutoCAD 286 R10 or later using Extended AutoLISP",
              "      or AutoCAD 386 R10 or later."});
  EditorSettings.AutoLispKind = 2;
  AskInteger(kAutoLispKindQuestion, "Enter 1 or 2:", EditorSettings.AutoLispKind, 8);
  ClearBody(0);
}

// Stage 5.
void AskEditorDirectory() {
  DirectoryRequest request;
  request.questions = kEditorDirectoryQuestions;
  request.label = "MORVA";
  request.quitEndsInstaller = true;
  if (IsConfiguration()) {
    if (FileExists(WithBackslash(RunState.SourceDir) + "MORVA.LSP")) {
      RunState.InstallDir = RunState.SourceDir;
    }
    WriteLines({" Re-configuration requires that we know the name of the directory in which",
                " the MORVA files were previously installed. (for example, C:\\MORVA)"});
    request.requiredFile = "MORVA.LSP";
  } else {
    WriteLines({" MORVA should be installed in its own directory.  (example, C:\\MORVA or",
                " C:\\ACAD\\MORVA).  If necessary, the directory can be created for you."});
    request.offerCreateDirectory = true;
  }
  bool done = false;
  while (!done) {
    // After a Retry the field offers the text last typed.
    request.defaultText = RunState.InstallDir;
    AskDirectory(RunState.InstallDir, request, done);
  }
}

// Stage 6: the status line names the run; only an Installation into another
// directory copies files.
void ShowStatusAndCopyFiles() {
  crt::SetTextAttr(RunState.ScreenColors.StatusAttr);
  crt::GotoXY(1, 11);
  const bool sameDirectory = WithBackslash(RunState.SourceDir) == WithBackslash(RunState.InstallDir);
  const bool copies = !IsConfiguration() && !sameDirectory;
  const std::string what = copies ? "MORVA INSTALLATION TO " : "CHANGING CONFIGURATION IN ";
  crt::Write(CenterBlank(what + RunState.InstallDir + "  " + TodayString(), 80));
  if (copies) CopyEditorFiles();
}

// Stage 15: the completion lines and the summary in the user's own colours.
[[noreturn]] void ShowFinalScreen() {
  crt::SetTextAttr(RunState.StartAttr);
  crt::ClrScr();
  crt::GotoXY(1, 1);
  crt::Write(std::string(" MORVA v4.03 ") + (IsConfiguration() ? "configuration" : "installation") +
             " completed " + TodayString() + ".");
  crt::GotoXY(1, 2);
  crt::Write(" MORVA Directory: " + RunState.InstallDir);
  RunState.MarkedRow = 0;
  RunState.ScreenColors.SummaryAttr = RunState.StartAttr;
  ShowSummary(3);
  QuitInstaller(14, kExitInstalled);
}

}  // namespace

bool JudgeTypematic(std::uint8_t model, std::uint8_t submodel, const std::string& romDate) {
  if (model == 0xF8 || model == 0xFA) return true;
  if (model != 0xFC) return false;
  if (submodel == 0x01 || submodel == 0x04 || submodel == 0x05) return true;
  std::string rom = romDate;
  rom.resize(8, '\0');
  // Early AT models keep their date as mm/dd/yy; turned into yy/mm/dd it
  // compares in time order, and only ROMs from 11/15/85 on support the rate.
  const std::string date = rom.substr(6, 2) + "/" + rom.substr(0, 5);
  return !(date < "85/11/15");
}

bool BiosTypematicCapable() {
  std::string romDate;
  for (std::uint16_t offset = 0xFFF5; offset <= 0xFFFC; ++offset) {
    romDate += static_cast<char>(dos::BiosRomByte(offset));
  }
  return JudgeTypematic(dos::BiosRomByte(0xFFFE), dos::BiosRomByte(0xFFFF), romDate);
}

void StartInstaller() {
  // Start-up step 1: the shared modules set themselves up.
  ResetRunState();
  ResetEditorSettings();
  ResetDialogue();
  ResetAcadEditing();
  SetUpCaseMapping();
  SetUpDictionaryStore();
  // Files left open by a way out that bypasses QuitInstaller (a used up key
  // script) must not take their names either.
  AtProgramExit(ResetDialogue);
  // Ctrl-C ends the run at any question, on a terminal too small to show it
  // too.
  crt::SetWayOutKey(kBreakKey, "end the installation");

  // Step 2: what QuitInstaller puts back.
  RunState.SavedCursor = crt::SaveCursor();
  RunState.StartDrive = dos::CurrentDrive();
  dos::GetCurrentDirectory(0, RunState.SourceDir);

  // Step 3: keys typed before the start are not answers.
  while (crt::KeyPressed()) {
    char character;
    ReadKeyCode(character);
  }

  // Step 4: Ctrl-Break must reach ReadKeyCode as key 3.
  crt::SetCheckBreak(false);

  // Step 5.
  RunState.StartAttr = crt::TextAttr();
  crt::ClrScr();

  // Step 6.
  EditorSettings.TextPitch = 1.619;
  EditorSettings.TableTolerance = 1.0;
  RunState.MarkedRow = 0;
  RunState.MarkedColumn = 1;

  // Step 7: the colour set for the colour text modes 1 and 3 only.
  const int mode = crt::VideoMode() & 0xFF;
  RunState.ScreenColors = mode == 1 || mode == 3 ? kColorSet : kMonochromeSet;

  // Step 8.
  DrawFrame();

  // Step 9.
  RunState.TypematicCapable = BiosTypematicCapable();

  // Step 10: the first summary, with the settings' initial values.
  ClearBody(0);
}

void RunInstaller() {
  StartInstaller();

  // Stage 1: Installation or Configuration.
  AskSetupMode();

  // Stage 2: the distribution files, for an Installation.
  if (!IsConfiguration()) CheckDistributionFiles();

  // Stage 3: the drive search, for both kinds of run. With --strict, the
  // answers about AutoCAD files that it did not find stop the run here,
  // before anything is written.
  SearchAcadFiles();
  RefuseAnswersForFilesNotFound();

  // Stage 4: the AutoLISP environment.
  AskAutoLispKind();

  // Stage 5: the editor's directory.
  AskEditorDirectory();

  // Stage 6: the status line, and the copy stage for an Installation into
  // another directory.
  ShowStatusAndCopyFiles();

  // Stage 7: the words the copy stage saved from the old dictionary.
  RestoreUserWords();

  // Stage 8: the current settings. An old MORVALSP.OLD is numbered now, so
  // that the backup made when MORVA.LSP is rewritten has its name free.
  ClearBody(0);
  crt::Write(" Reading current MORVA.CFG and MORVA.LSP...");
  ReadConfigFile();
  NumberOldBackup(RunState.InstallDir, kMorvaLspFile);
  ReadLispSettings();

  // Stage 9: the questionnaire.
  AskSettings();

  // Stage 10: MORVA.CFG.
  WriteConfigFile();

  // Stage 11: MORVA.LSP, MORVA.SCR and MORVA4.BAT, when there is a MORVA.LSP.
  WriteStartupFiles();

  // Stage 12: the command lines in ACAD.PGP.
  EditAcadPgpFiles();

  // Stage 13: the demand-loading block in ACAD.LSP.
  EditAcadLspFiles();

  // Stage 14: completion and the printed record.
  ClearBody(0);
  CompleteRun();

  // Stage 15: the final screen.
  ShowFinalScreen();
}
