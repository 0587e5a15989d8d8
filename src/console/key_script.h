// Key scripts: the notation in which MORVA_KEYS, MORVA_KEYS_FILE and
// standard input give keys, and in which MORVA_KEYS_RECORD writes them.
// Internal to the console.
#pragma once

#include <string>
#include <vector>

#include "console/pc_key.h"

namespace crt {

// One step of a script: a key to give, or text that must stand on the
// screen when the program next waits for a key.
struct ScriptStep {
  bool isCheck;
  PcKey key;               // when !isCheck
  std::string checkText;   // when isCheck, in code page 437
};

// Parses a script. Text stands for its own characters (UTF-8, converted to
// code page 437), line breaks are ignored, "<<" is a "<", and names in angle
// brackets give the other keys; "<?TEXT>" is a screen check. Throws
// crt::StartError with a message that points at the fault.
std::vector<ScriptStep> ParseKeyScript(const std::string& script);

// A key in script notation, so that a recorded run can be played back.
std::string KeyNotation(PcKey key);

}  // namespace crt
