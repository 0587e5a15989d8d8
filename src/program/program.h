// The program entry shared by both programs, where the DOS layer and the
// console meet. A way out that never returns throws ProgramExit, which only
// RunProgram catches; it then runs the exit actions, shows the final screen
// and returns the exit code, so tests can run a whole program in-process.
#pragma once

#include <functional>
#include <string>

#include "common/answers.h"
#include "console/program_exit.h"

// The exit code of a run that did not start: an argument the program does
// not take, a malformed variable, a key script that cannot be read, no
// terminal.
constexpr int kExitStartError = 2;

// Starts the DOS layer and the screen, runs body, and ends as described
// above. A start-up error (drives::StartError, crt::StartError) is printed as
// "<name>: <message>" on standard error with exit code 2, before the screen
// starts. The screen checks that a key script has after the last key read
// are served on the final screen; a failed one ends with exit code 4. A
// signal that ends the run removes the DOS layer's temporary files and gives
// the terminal back before the program ends by it. Returns the exit code: 0
// when body returns. When the final screen (headless, on standard output),
// the screen log or the key recording could not be written, each failure is
// printed as "<name>: <message>" and a run that would end with 0 ends with
// kOutputLost.
constexpr int kOutputLost = 14;

// How a run goes: for real, journalled so that it can be taken back
// (run_undo.h), or as a preview that changes nothing on any drive and then
// tells what it would have changed: the final screen gets a line that says
// so, and the changes (preview_report.h) go to previewFile, or to standard
// output after the terminal is given back.
//
// Its questions may be answered by name from an answers file (answers.h),
// read and checked with checkAnswer, the program's word on each line,
// before anything starts; a file that cannot be read or a line refused
// ends the run with exit code 2 and a message. After the run the lines
// not used and the questions that took their defaults are told on
// standard error, and the answers the run settled on are written to
// writeAnswersFile, whose failure counts as lost output.
struct RunOptions {
  bool preview = false;
  std::string previewFile;  // empty for standard output
  std::string answersFile;  // empty for none
  bool strictAnswers = false;
  std::string writeAnswersFile;  // empty for none
  AnswerChecker checkAnswer;
};

int RunProgram(const char* name, const char* argv0, const std::function<void()>& body,
               const RunOptions& options = {});
