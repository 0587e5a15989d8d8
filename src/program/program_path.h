// The host path of the running program, for the DOS layer's ProgramPath.
#pragma once

#include <string>

// argv0 as given when it names a path, else (found on the shell's PATH) the
// executable itself.
std::string ProgramHostPath(const char* argv0);
