// The program entry shared by both programs: start-up, the run, the exit
// actions and the final screen, with the terminal restored on every path.
#include "program/program.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/answers.h"
#include "console/deadly_signals.h"
#include "console/key_source.h"
#include "console/screen.h"
#include "console/screen_start.h"
#include "console/screen_text.h"
#include "dos/dos_start.h"
#include "drives/drive_lock.h"
#include "changes/preview_copies.h"
#include "dos/preview_report.h"
#include "changes/run_journal.h"
#include "host/temporary_files.h"
#include "program/program_path.h"
#include "program/run_answers.h"

namespace {

void PrintMessage(const std::string& message) {
  if (message.empty()) return;
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", message.c_str());
}

// The drives of the emulator's configuration that the run goes on without
// are told before the screen covers the terminal.
void PrintStartNotices(const char* name) {
  for (const std::string& notice : drives::StartNotices()) PrintMessage(std::string(name) + ": " + notice);
}

// The line a preview's final screen gets, on its last row.
constexpr char kPreviewLine[] = " PREVIEW: nothing was written to any drive.";
// The line on the last row of a run that changed the drives but could not
// journal it all (standard error says why).
constexpr char kNoUndoLine[] = " This run cannot be taken back with --undo: its journal could not be kept.";

// The first row of the final screen that holds text: where a run that
// stopped says why.
std::string FirstShownRow() {
  for (int row = 1; row <= crt::kRows; ++row) {
    const std::string text = crt::RowText(row);
    const std::size_t start = text.find_first_not_of(' ');
    if (start != std::string::npos) return text.substr(start);
  }
  return "";
}

// The preview's report with the line that tells how the run ended.
std::string PreviewText(const char* name, const ProgramExit& exit, const std::string& stopRow) {
  std::string text = std::string("# ") + name + " --preview: the changes the run would make on the drives\n";
  text += dos::PreviewReport();
  if (exit.code == 0) return text + "# The run would end with exit code 0.\n";
  text += std::string("# The run would stop with exit code ") + std::to_string(exit.code);
  if (!stopRow.empty()) text += ": " + stopRow;
  if (!exit.message.empty()) text += (stopRow.empty() ? ": " : " / ") + exit.message;
  return text + "\n";
}

// Writes the report to the file named, or to standard output. Gives the
// failure to tell, or empty.
std::string WritePreview(const std::string& text, const std::string& file) {
  std::FILE* out = file.empty() ? stdout : std::fopen(file.c_str(), "w");
  if (!out) return "the preview cannot be written to " + file + ": " + std::strerror(errno);
  const bool written = std::fputs(text.c_str(), out) >= 0 && std::fflush(out) == 0;
  const bool closed = file.empty() || std::fclose(out) == 0;
  if (written && closed) return "";
  return "the preview cannot be written to " + (file.empty() ? std::string("standard output") : file) + ": " +
         std::strerror(errno);
}

// A standard stream that the program was started without (closed by the
// caller) is /dev/null, so that no file the program opens takes its number
// and is then read as keys or written to as output.
void OpenMissingStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

}  // namespace

int RunProgram(const char* name, const char* argv0, const std::function<void()>& body,
               const RunOptions& options) {
  OpenMissingStandardStreams();
  ForgetExitActions();
  // A signal that ends the run takes the layer's unfinished files with it,
  // so that no hidden temporary file is left in a user's directory.
  crt::SetSignalCleanup(host::RemoveTemporaryFiles);
  // The answers are checked before anything starts: a line refused ends
  // the run before it could write anything.
  try {
    StartRunAnswers(name, options);
  } catch (const AnswersFileError& error) {
    PrintMessage(error.what());
    return kExitStartError;
  }
  try {
    dos::StartDos(ProgramHostPath(argv0));
    PrintStartNotices(name);
    // A second run on the same drives waits for the first, or gives up,
    // before its screen starts: it never writes between the first's writes.
    drives::LockDrives([&](const std::string& message) { PrintMessage(std::string(name) + ": " + message); });
    if (options.preview && !changes::StartPreview())
      throw drives::StartError(std::string("the preview's scratch directory cannot be made: ") + std::strerror(errno));
    crt::StartScreen(AnswersGiven());
    // Whatever a real run changes on the drives can be taken back (--undo).
    if (!options.preview) changes::StartJournal(name);
  } catch (const drives::DrivesInUse& error) {
    PrintMessage(std::string(name) + ": " + error.what());
    return drives::kExitDrivesInUse;
  } catch (const drives::StartError& error) {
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
  } catch (const drives::DrivesInUse& busy) {
    // Another run holds a directory this one was about to change: it ends
    // before it changes anything there, its screen as it stands.
    exit = ProgramExit{drives::kExitDrivesInUse, std::string(name) + ": " + busy.what()};
  } catch (...) {
    RunExitActions();
    changes::EndJournal();
    changes::EndPreview();
    drives::UnlockDrives();
    crt::StopScreen();
    throw;
  }
  try {
    crt::ServeFinalChecks();
  } catch (const ProgramExit& failedCheck) {
    exit = failedCheck;
  }
  RunExitActions();
  changes::EndJournal();
  const std::string journalProblem = changes::JournalProblem();
  if (!journalProblem.empty()) crt::WriteAt(crt::kRows, 1, kNoUndoLine, 0x70);
  std::string preview;
  if (options.preview) {
    const std::string stopRow = FirstShownRow();
    crt::WriteAt(crt::kRows, 1, kPreviewLine, 0x70);
    preview = PreviewText(name, exit, stopRow);
    changes::EndPreview();
  }
  drives::UnlockDrives();
  std::string lostOutput = crt::StopScreen();
  PrintMessage(exit.message);
  if (!journalProblem.empty())
    PrintMessage(std::string(name) + ": this run cannot be taken back with --undo: " + journalProblem);
  // The lines a run that stopped early did not reach say nothing of it.
  for (const std::string& note : AnswerNotes(exit.code == 0)) PrintMessage(note);
  if (options.preview) {
    const std::string failed = WritePreview(preview, options.previewFile);
    if (!failed.empty()) lostOutput += (lostOutput.empty() ? "" : "\n") + failed;
  }
  if (const std::string failed = WriteRunAnswers(options); !failed.empty())
    lostOutput += (lostOutput.empty() ? "" : "\n") + failed;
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
