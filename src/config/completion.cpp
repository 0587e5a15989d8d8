// The end of a run before its final screen: the completion message, the
// print question and the printed record of the configuration.
#include "config/completion.h"

#include <string>
#include <vector>

#include "console/screen.h"
#include "dialogue/dialogue.h"
#include "dialogue/editor_settings.h"
#include "dialogue/run_state.h"
#include "dialogue/today.h"
#include "dos/io_result.h"

const Question kPrintRecordQuestion = YesNoQuestion("print-record");

namespace {

[[noreturn]] void AbortPrinting() { AbortInstaller({" Aborted, printer error."}, kExitPrinterError); }

}  // namespace

void CompleteRun() {
  const bool configuration = RunState.SetupMode == SetupKind::Configuration;
  crt::Write(configuration ? " Configuration" : " Installation");
  crt::WriteLn(" is complete.  Changes to MORVA's default screen colors can be");
  crt::WriteLn(" made by changing to the MORVA directory and running the MORVACFG program.");
  crt::WriteLn(" If you wish, you may print a record of this MORVA configuration to the");
  crt::WriteLn(" default printer.");
  const std::string port = EditorSettings.PrinterPort;
  if (AskChoice(kPrintRecordQuestion, "Print configuration record to " + port + "? " + "[y/N]", 8, 'N') ==
      'N') {
    return;
  }
  crt::Write(" Printing...");

  dos::IoResult();
  OutText.Assign(port);
  OutText.Rewrite();
  if (dos::IoResult() != dos::kIoOk) AbortPrinting();

  // The heading lines are a courtesy: a printer that drops them still gets
  // the record itself.
  const std::vector<std::string> heading = {
      "", "", "", "",
      std::string(" MORVA v4.03 ") + (configuration ? "configuration" : "installation") + " " +
          TodayString() + ".",
      "", " MORVA Directory: " + RunState.InstallDir, ""};
  for (const std::string& line : heading) {
    OutText.WriteLn(line);
    dos::IoResult();
  }
  for (int row = 12; row <= 22; ++row) {
    OutText.WriteLn(crt::ReadChars(crt::kColumns, row, 1));
    if (dos::IoResult() != dos::kIoOk) {
      OutText.Write("\f");
      dos::IoResult();
      AbortPrinting();
    }
  }
  OutText.Write("\f");
  dos::IoResult();
  OutText.Close();
  dos::IoResult();
}
