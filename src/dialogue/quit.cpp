// The installer's ways out: the shared text files that every way out closes,
// QuitInstaller, the aborts that clear the screen and leave a message, and
// the check that follows every file step.
#include <string>
#include <vector>

#include "console/program_exit.h"
#include "console/screen.h"
#include "dialogue/dialogue.h"
#include "dialogue/run_state.h"
#include "dos/drive_services.h"
#include "dos/io_result.h"

dos::TextFile InText;
dos::TextFile OutText;
dos::TextFile RenameText;

namespace {

// An abort must never give an unfinished file its name, so the shared files
// are abandoned rather than closed; a file that a stage finished is already
// closed and is passed over.
void DiscardSharedFiles() {
  OutText.Discard();
  InText.Discard();
  RenameText.Discard();
}

}  // namespace

void ResetDialogue() {
  InsertMode = false;
  DiscardSharedFiles();
}

void ReturnToSourceDir() {
  // A failed file step that nobody examined yet (a break in the middle of a
  // stage) would make the change of directory do nothing; it can no longer be
  // reported, so it is dropped first, and so is a failure of the change.
  dos::IoResult();
  dos::SelectDrive(RunState.StartDrive);
  dos::ChangeDirectory(RunState.SourceDir);
  dos::IoResult();
}

void QuitInstaller(int row, InstallerExit exitCode) {
  // A file step, a copy or the printer that failed on the host says on
  // standard error where and why; the screen shows what DOS showed.
  const bool failedFile =
      exitCode == kExitFileError || exitCode == kExitCopyError || exitCode == kExitPrinterError;
  const std::string failure = failedFile ? dos::HostFailure() : "";
  crt::RestoreCursor(RunState.SavedCursor);
  crt::GotoXY(1, row);
  crt::SetTextAttr(RunState.StartAttr);
  DiscardSharedFiles();
  ReturnToSourceDir();
  crt::NormalCursor();
  throw ProgramExit{exitCode, failure.empty() ? "" : "morvain: " + failure};
}

void AbortInstaller(const std::vector<std::string>& lines, InstallerExit exitCode) {
  crt::SetTextAttr(RunState.StartAttr);
  crt::ClrScr();
  for (const std::string& line : lines) crt::WriteLn(line);
  QuitInstaller(static_cast<int>(lines.size()), exitCode);
}

void CheckIo(int stepCode) {
  if (dos::IoResult() == dos::kIoOk) return;
  AbortInstaller({" Sorry, MORVAIN has been aborted: File error " + std::to_string(stepCode) + "."},
                 kExitFileError);
}
