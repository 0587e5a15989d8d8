// A key script read a chunk at a time from a pipe, a device or a FIFO, as
// the program wants its keys, and never more of it than a script may hold.
// Internal to the console.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "console/key_script.h"

namespace crt {

// The most bytes a key script may hold, from wherever it comes. A script
// that goes on past it is refused: an endless one (`yes |`, /dev/zero)
// would otherwise feed a program for ever.
constexpr std::size_t kKeyScriptLimit = 1 << 20;

// The text of the refusal of a script that holds more than kKeyScriptLimit
// bytes; where names it ("MORVA_KEYS", a path, "standard input").
std::string KeyScriptTooLong(const std::string& where);

class KeyScriptStream {
 public:
  // Reads from fd, which is closed at the end when owned; name is where the
  // script comes from, for the messages.
  KeyScriptStream(int fd, bool owned, std::string name);
  ~KeyScriptStream();
  KeyScriptStream(const KeyScriptStream&) = delete;
  KeyScriptStream& operator=(const KeyScriptStream&) = delete;

  // The next step, reading as much more of the script as it needs; nullopt
  // when the script is used up, or, when waitForMore is false, when the
  // step has not all arrived yet. Throws StartError when the script cannot
  // be read, goes past the limit or has a fault.
  std::optional<ScriptStep> Next(bool waitForMore = true);

 private:
  int fd_;
  bool owned_;
  std::string name_;
  KeyScriptParser parser_;
  std::size_t bytesRead_ = 0;
  bool ended_ = false;
};

}  // namespace crt
