// The answer to --undo: start the DOS layer for its drive map, wait for or
// refuse another run on the drives, take the last run back and say what
// was done.
#include "program/run_undo.h"

#include <cstdio>
#include <string>

#include "dos/dos_start.h"
#include "dos/drive_lock.h"
#include "dos/journal_undo.h"
#include "program/program.h"
#include "program/program_path.h"

int UndoLastRunOf(const char* name, const char* argv0) {
  auto tell = [&](const std::string& message) { std::fprintf(stderr, "%s: %s\n", name, message.c_str()); };
  dos::UndoResult result;
  try {
    dos::StartDos(ProgramHostPath(argv0));
    for (const std::string& notice : dos::StartNotices()) tell(notice);
    dos::LockDrives(tell);
    result = dos::UndoLastRun(name);
    dos::UnlockDrives();
  } catch (const dos::DrivesInUse& error) {
    tell(error.what());
    return dos::kExitDrivesInUse;
  } catch (const dos::StartError& error) {
    tell(error.what());
    return kExitStartError;
  }
  switch (result.outcome) {
    case dos::UndoResult::Outcome::NoRun:
      tell(std::string("no run of ") + name + " on these drives to take back");
      return kExitNothingToUndo;
    case dos::UndoResult::Outcome::Refused:
      tell("nothing was taken back: " + result.reason + " (the run of " + result.runStarted + ")");
      return kExitUndoRefused;
    case dos::UndoResult::Outcome::Undone:
      break;
  }
  std::printf("%s: took back the run of %s:\n", name, result.runStarted.c_str());
  for (const std::string& change : result.changes) std::printf("  %s\n", change.c_str());
  // The files are back whatever standard output takes; only the telling is lost.
  if (std::fflush(stdout) != 0) return kOutputLost;
  return 0;
}
