// The colour configurator's run: one short procedure per step, in the order
// the run takes them, and the texts it shows at its end.
#include "colorcfg/color_configurator.h"

#include <string>

#include "colorcfg/color_answers.h"
#include "colorcfg/color_editor.h"
#include "colorcfg/color_file.h"
#include "colorcfg/color_run.h"
#include "colorcfg/configurator_screen.h"
#include "common/answers.h"
#include "common/disk.h"
#include "common/paths.h"
#include "common/text.h"
#include "console/keyboard.h"
#include "console/program_exit.h"
#include "console/screen.h"
#include "console/screen_start.h"
#include "dos/drive_services.h"
#include "dos/io_result.h"

namespace {

constexpr const char* kEditorProgram = "MORVA.EXE";
constexpr const char* kConfigFileName = "MORVA.CFG";
constexpr std::size_t kEditorDirLength = 78;

constexpr int kColour40Mode = 1;
constexpr int kBlackAndWhite80Mode = 2;
constexpr int kColour80Mode = 3;
constexpr int kMonochromeMode = 7;
constexpr int kMessageRow = 3;

const char* const kNotFound = "MORVA.EXE not found.  Color Configuration aborted.";
const char* const kForcedMono = "Morva is configured to force Mono mode.  Color video required.";
const char* const kMonoScreen = "Your system is in Mono mode.  Color video required.";
const char* const kModeAborted = "Morva Color Configuration aborted.";
const char* const kSaved1 = "MORVA color configuration saved.  Changes to other MORVA characteristics";
const char* const kSaved2 = "can be made with the MORVAIN installation/configuration program.";
const char* const kEscaped = "Escaped - user abort.  Configuration not saved.";
const char* const kSaveError = " error saving configuration file.";
const char* const kWritten = "Written: ";
const char* const kNotWritten = "Not written: ";

enum class Outcome { Saved, Escaped, SaveFailed };

// Step 1 and 2: the editor's directory and its MORVA.CFG. Without the
// editor there is nothing to configure; the screen keeps what it had.
void LocateEditor() {
  std::string found;
  if (!FindOnPath(kEditorProgram, found)) {
    crt::WriteLn();
    crt::WriteLn(kNotFound);
    throw ProgramExit{kExitNoColourEditor, ""};
  }
  const std::string directory = WithBackslash(DirectoryPart(dos::FullPath(found)));
  ColorRun.EditorDir = directory.substr(0, kEditorDirLength);
  ColorRun.ConfigPath = ColorRun.EditorDir + kConfigFileName;
}

// Step 3: Ctrl-C and Ctrl-Break reach the editing loop as keys, which it
// ignores.
void SaveStartScreen() {
  crt::ClrScr();
  StartScreenRecord& start = ColorRun.StartScreenState;
  start.videoMode = crt::VideoMode();
  start.textAttr = crt::TextAttr();
  start.cursor = crt::SaveCursor();
  start.checkBreak = crt::CheckBreak();
  crt::SetCheckBreak(false);
}

// Step 5: the display switches of MORVA.CFG choose the mode as the editor
// would. The editor's 43- and 50-line modes are not used here.
void SettleVideoMode() {
  if (ColorRun.ForceMono) {
    crt::SetVideoMode(crt::MonochromeAdapter() ? kMonochromeMode : kBlackAndWhite80Mode);
  } else if ((ColorRun.ForceColor || ColorRun.ForceEgaVga) && !crt::MonochromeAdapter()) {
    crt::SetVideoMode(kColour80Mode);
  }
  crt::SetCheckSnow(false);
}

// The unit's state as the program found it; setting the mode again clears
// the screen.
void RestoreStartScreen() {
  const StartScreenRecord& start = ColorRun.StartScreenState;
  crt::SetCheckBreak(start.checkBreak);
  crt::SetVideoMode(start.videoMode);
  crt::RestoreCursor(start.cursor);
  crt::SetTextAttr(start.textAttr);
}

// Step 6: colours can only be chosen on a colour text screen.
void RequireColourMode() {
  const int mode = crt::VideoMode();
  if (mode == kColour40Mode || mode == kColour80Mode) return;
  RestoreStartScreen();
  crt::GotoXY(1, kMessageRow);
  crt::WriteLn(ColorRun.ForceMono ? kForcedMono : kMonoScreen);
  crt::WriteLn(kModeAborted);
  // What the screen cannot say: which setting of the host chose the mode.
  const std::string hint = ColorRun.ForceMono ? "" : crt::MonochromeStartHint();
  throw ProgramExit{kExitNoColourEditor, hint.empty() ? "" : "morvacfg: " + hint};
}

// Steps 7 to 9: the screen, the editing, and the save that F10 asks for.
// A run whose answers file has no keys beside it saves the colours as
// answered: there is nobody to press F10.
Outcome EditColors() {
  crt::HideCursor();
  DrawConfiguratorScreen();
  const std::uint16_t endKey = KeysAnswerQuestions() ? RunColorEditor() : kF10Key;
  RecordColors();
  if (endKey != kF10Key) return Outcome::Escaped;
  return SaveEditorColors() ? Outcome::Saved : Outcome::SaveFailed;
}

// Which file the save was for, as DOS and the host name it: the editor
// found on MORVA_PATH may live on another drive than the user thought.
std::string ConfigFileLine(const char* what) {
  return what + ColorRun.ConfigPath + " (" + dos::HostPath(ColorRun.ConfigPath) + ")";
}

// Steps 10 and 11: the screen as the program found it, cleared, with the
// outcome from row 1 and the file it concerns. A run that saved nothing ends with its own exit code,
// so that a failed save is not reported as a success.
void ShowOutcome(Outcome outcome) {
  RestoreStartScreen();
  crt::GotoXY(1, 1);
  crt::ClrScr();
  switch (outcome) {
    case Outcome::Saved:
      crt::WriteLn(kSaved1);
      crt::WriteLn(kSaved2);
      crt::WriteLn(ConfigFileLine(kWritten));
      break;
    case Outcome::Escaped:
      crt::WriteLn(kEscaped);
      throw ProgramExit{kExitEscaped, ""};
    case Outcome::SaveFailed:
      crt::WriteLn(std::string(SaveFailureReason(ColorRun.LastIoError)) + kSaveError);
      crt::WriteLn(ConfigFileLine(kNotWritten));
      // Where and why on the host, after the screen (dos/io_result.h).
      throw ProgramExit{kExitSaveFailed, dos::HostFailure().empty() ? "" : "morvacfg: " + dos::HostFailure()};
  }
}

}  // namespace

const char* SaveFailureReason(int code) {
  switch (code) {
    case dos::kFileNotFound: return "File Not Found";
    case dos::kPathNotFound: return "Path Not Found";
    case dos::kAccessDenied: return "Access Denied";
    case dos::kDiskWriteError: return "Disk Full";
    default: return "I/O";
  }
}

void RunColorConfigurator() {
  ResetColorRun();
  SetUpCaseMapping();

  // Steps 1 and 2.
  LocateEditor();

  // Esc leaves the editing, on a terminal too small to show it too.
  crt::SetWayOutKey(static_cast<char>(kEscKey), "leave without saving");

  // Step 3.
  SaveStartScreen();

  // Step 4, and the colours of the answers file over those read.
  LoadEditorColors();
  AnswerColors();

  // Step 5.
  SettleVideoMode();

  // Step 6.
  RequireColourMode();

  // Steps 7 to 11.
  ShowOutcome(EditColors());
}
