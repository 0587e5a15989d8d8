// Rewriting MORVA.LSP and writing MORVA.SCR and MORVA4.BAT.
#include "config/startup_files.h"

#include "common/paths.h"
#include "config/lisp_settings.h"
#include "console/screen.h"
#include "dialogue/dialogue.h"
#include "dialogue/numbered_backup.h"
#include "dialogue/run_state.h"

namespace {

// Each step of writing a file passes its own code to CheckIo; 35 is for a written line and comes
// between 39 and 40 here.
constexpr int kPrepareCode = 38;
constexpr int kCreateCode = 39;
constexpr int kWriteLineCode = 35;
constexpr int kCloseCode = 40;

// Writes through the shared OutText: assign, rewrite, one WriteLn per entry in lines, close. The
// code of each step goes to CheckIo straight after it.
void WriteNewTextFile(const std::string& path, const std::vector<std::string>& lines) {
  OutText.Assign(path);
  CheckIo(kPrepareCode);
  OutText.Rewrite();
  CheckIo(kCreateCode);
  for (const std::string& line : lines) {
    OutText.WriteLn(line);
    CheckIo(kWriteLineCode);
  }
  OutText.Close();
  CheckIo(kCloseCode);
}

}  // namespace

std::vector<std::string> StartupScriptLines(bool plotterNone) {
  // The two variants differ by one blank: with plotterNone true the text follows the Ctrl-C at
  // once, and with false a blank comes before it.
  return {".PLOT D", plotterNone ? "\x03ZNPCOM" : "\x03 ZNPCOM"};
}

std::vector<std::string> BatchFileLines(const std::string& installDir) {
  return {"@ECHO OFF", WithBackslash(installDir) + "MORVA %1"};
}

void WriteStartupFiles() {
  const std::string directory = RunState.InstallDir;
  const std::string prefix = WithBackslash(directory);
  if (!FileExists(prefix + kMorvaLspFile.fileName)) return;

  // The backup must be made and reopened before CopyLispSettings runs.
  BackupAndReopen(directory, kMorvaLspFile);
  ClearBody(0);
  crt::Write(" Updating " + prefix + "MORVA.LSP...");
  CopyLispSettings(false);

  // MORVA.SCR is replaced on every run, unlike MORVA4.BAT below.
  WriteNewTextFile(prefix + "MORVA.SCR", StartupScriptLines(EditorSettings.PlotterNone));
  // The user may have added commands to an existing batch file.
  if (!FileExists(prefix + "MORVA4.BAT"))
    WriteNewTextFile(prefix + "MORVA4.BAT", BatchFileLines(directory));
}
