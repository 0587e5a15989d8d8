// The error that stops a program before it starts: a malformed variable
// of its environment.
#pragma once

#include <stdexcept>

namespace drives {

// A malformed variable; the message names the variable and the entry (or
// the file and line).
struct StartError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace drives
