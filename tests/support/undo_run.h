// Runs a program's --undo in-process on a drive tree, started in one of
// its host directories.
#pragma once

#include <string>

#include "program/run_undo.h"
#include "support/in_directory.h"
#include "support/program_run.h"

inline ProgramRun RunUndo(DriveTree& tree, const char* program, const std::string& startDir = "a") {
  InDirectory in(tree.Path(startDir));
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  ProgramRun run;
  run.exitCode = UndoLastRunOf(program, program);
  run.output = testing::internal::GetCapturedStdout();
  run.errors = testing::internal::GetCapturedStderr();
  return run;
}
