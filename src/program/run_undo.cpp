// The answer to --undo: start the DOS layer for its drive map, wait for or
// refuse another run on the drives, take the last run back and say what
// was done.
#include "program/run_undo.h"

#include <cstdio>
#include <string>

#include "dos/dos_start.h"
#include "drives/drive_lock.h"
#include "changes/journal_undo.h"
#include "program/program.h"
#include "program/program_path.h"

int UndoLastRunOf(const char* name, const char* argv0) {
  auto tell = [&](const std::string& message) { std::fprintf(stderr, "%s: %s\n", name, message.c_str()); };
  changes::UndoResult result;
  try {
    dos::StartDos(ProgramHostPath(argv0));
    for (const std::string& notice : drives::StartNotices()) tell(notice);
    drives::LockDrives(tell);
    result = changes::UndoLastRun(name);
    drives::UnlockDrives();
  } catch (const drives::DrivesInUse& error) {
    tell(error.what());
    return drives::kExitDrivesInUse;
  } catch (const drives::StartError& error) {
    tell(error.what());
    return kExitStartError;
  }
  switch (result.outcome) {
    case changes::UndoResult::Outcome::NoRun:
      tell(std::string("no run of ") + name + " on these drives to take back");
      return kExitNothingToUndo;
    case changes::UndoResult::Outcome::Refused:
      tell("nothing was taken back: " + result.reason + " (the run of " + result.runStarted + ")");
      return kExitUndoRefused;
    case changes::UndoResult::Outcome::Undone:
      break;
  }
  std::printf("%s: took back the run of %s:\n", name, result.runStarted.c_str());
  for (const std::string& change : result.changes) std::printf("  %s\n", change.c_str());
  // The files are back whatever standard output takes; only the telling is lost.
  if (std::fflush(stdout) != 0) return kOutputLost;
  return 0;
}
