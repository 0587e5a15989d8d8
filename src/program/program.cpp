// The program entry shared by both programs: start-up, the run, the exit
// actions and the final screen, with the terminal restored on every path.
#include "program/program.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "console/deadly_signals.h"
#include "console/key_source.h"
#include "console/screen_start.h"
#include "dos/dos_start.h"
#include "dos/drive_lock.h"
#include "dos/run_journal.h"
#include "dos/temporary_files.h"
#include "program/program_path.h"

namespace {

void PrintMessage(const std::string& message) {
  if (message.empty()) return;
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", message.c_str());
}

// The drives of the emulator's configuration that the run goes on without
// are told before the screen covers the terminal.
void PrintStartNotices(const char* name) {
  for (const std::string& notice : dos::StartNotices()) PrintMessage(std::string(name) + ": " + notice);
}

}  // namespace

int RunProgram(const char* name, const char* argv0, const std::function<void()>& body) {
  ForgetExitActions();
  // A signal that ends the run takes the layer's unfinished files with it,
  // so that no hidden temporary file is left in a user's directory.
  crt::SetSignalCleanup(dos::RemoveTemporaryFiles);
  try {
    dos::StartDos(ProgramHostPath(argv0));
    PrintStartNotices(name);
    // A second run on the same drives waits for the first, or gives up,
    // before its screen starts: it never writes between the first's writes.
    dos::LockDrives([&](const std::string& message) { PrintMessage(std::string(name) + ": " + message); });
    crt::StartScreen();
    // Whatever the run changes on the drives can be taken back (--undo).
    dos::StartJournal(name);
  } catch (const dos::DrivesInUse& error) {
    PrintMessage(std::string(name) + ": " + error.what());
    return dos::kExitDrivesInUse;
  } catch (const dos::StartError& error) {
    PrintStartNotices(name);
    PrintMessage(std::string(name) + ": " + error.what());
    return kExitStartError;
  } catch (const crt::StartError& error) {
    PrintMessage(std::string(name) + ": " + error.what());
    return kExitStartError;
  }
  ProgramExit exit{0, ""};
  try {
    body();
  } catch (const ProgramExit& ending) {
    exit = ending;
  } catch (...) {
    RunExitActions();
    dos::EndJournal();
    dos::UnlockDrives();
    crt::StopScreen();
    throw;
  }
  try {
    crt::ServeFinalChecks();
  } catch (const ProgramExit& failedCheck) {
    exit = failedCheck;
  }
  RunExitActions();
  dos::EndJournal();
  dos::UnlockDrives();
  const std::string lostOutput = crt::StopScreen();
  PrintMessage(exit.message);
  // A run that went well but whose final screen or log did not reach its
  // file has not given the user all it made; a run that failed keeps the
  // code that says how.
  if (!lostOutput.empty()) {
    for (std::size_t start = 0;;) {
      const std::size_t end = lostOutput.find('\n', start);
      PrintMessage(std::string(name) + ": " + lostOutput.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    if (exit.code == 0) exit.code = kOutputLost;
  }
  return exit.code;
}
