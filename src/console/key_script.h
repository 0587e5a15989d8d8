// Key scripts: the notation in which MORVA_KEYS, MORVA_KEYS_FILE and
// standard input give keys, and in which MORVA_KEYS_RECORD writes them.
// Internal to the console.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

// Parses a script as its bytes arrive, so that a script read from a pipe
// is never held whole: a step is given as soon as its bytes are all there,
// and a named key, a check or a character may straddle two feeds. The
// notation is that of ParseKeyScript; a fault throws crt::StartError as it
// does.
class KeyScriptParser {
 public:
  void Feed(std::string_view bytes);
  // No more bytes will come: what is left must be whole steps.
  void EndOfScript();
  // The next step; nullopt when the bytes fed so far hold no whole one, or
  // after EndOfScript when the script is used up.
  std::optional<ScriptStep> Next();

 private:
  std::uint8_t NextChar();
  void Advance(std::size_t count);

  std::string bytes_;  // fed and not yet taken from pos_ on
  std::size_t pos_ = 0;
  int line_ = 1;
  int column_ = 1;
  bool ended_ = false;
};

// Parses a script. Text stands for its own characters (UTF-8, converted to
// code page 437), line breaks are ignored, "<<" is a "<", and names in angle
// brackets give the other keys; "<?TEXT>" is a screen check. Throws
// crt::StartError with a message that points at the fault.
std::vector<ScriptStep> ParseKeyScript(const std::string& script);

// A key in script notation, so that a recorded run can be played back.
std::string KeyNotation(PcKey key);

}  // namespace crt
