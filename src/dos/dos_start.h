// Setting up the DOS stand-in from the environment when a program starts.
#pragma once

#include <stdexcept>
#include <string>

namespace dos {

// A malformed MORVA_DRIVES, MORVA_TODAY or MORVA_BIOS; the message names the
// variable and the entry.
struct StartError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Resets every piece of the layer's state (drives, current directories, the
// pending I/O result, open searches) and reads MORVA_DRIVES, MORVA_TODAY,
// MORVA_BIOS and MORVA_PATH. programHostPath is the running program's host
// path (for ProgramPath). Throws StartError.
void StartDos(const std::string& programHostPath);

}  // namespace dos
