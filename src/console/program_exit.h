// How a program ends. A way out that never returns throws ProgramExit, which
// only the program's entry (RunProgram) catches; it then runs the exit
// actions, shows the final screen and returns the exit code, so tests can run
// a whole program in-process.
#pragma once

#include <functional>
#include <string>

// The exit codes that the console gives: a key script used up (or the
// keyboard's input ended) while the program waits for a key, and a check of
// the script that the screen does not pass. The programs number their own
// ways out around these.
constexpr int kExitKeysEnded = 3;
constexpr int kExitScriptCheckFailed = 4;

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
