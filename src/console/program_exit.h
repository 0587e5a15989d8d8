// How a program ends. A way out that never returns throws ProgramExit, which
// only the program's entry (RunProgram) catches; it then runs the exit
// actions, shows the final screen and returns the exit code, so tests can run
// a whole program in-process.
#pragma once

#include <functional>
#include <string>

struct ProgramExit {
  int code;
  std::string message;  // for standard error, after the screen; may be empty
};

// Registers an action to run when the program ends by any path (closing an
// open dictionary). Actions run once, latest first; RunExitActions forgets
// them afterwards.
void AtProgramExit(std::function<void()> action);

// Runs the registered actions, latest first, each once; an action that
// fails does not keep the others from running.
void RunExitActions();

// Forgets the registered actions without running them (at program start).
void ForgetExitActions();
