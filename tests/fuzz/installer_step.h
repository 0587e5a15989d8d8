// Runs a piece of the installer inside a fuzz target. The installer ends a
// run at a failed file step with its abort message; on the target's
// scratch drive no step may fail, so that ending is a fault of its own.
#pragma once

#include <functional>

#include "console/program_exit.h"
#include "console/screen.h"
#include "fuzz_check.h"

namespace fuzz {

inline void AsInstaller(const std::function<void()>& step) {
  try {
    step();
  } catch (const ProgramExit&) {
    Require(false, "the installer stopped: " + crt::ReadChars(crt::kColumns, 1, 1));
  }
}

}  // namespace fuzz
