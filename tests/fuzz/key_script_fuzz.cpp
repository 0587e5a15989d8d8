// Fuzz target: arbitrary bytes as a key script. Besides the sanitizers it
// checks that a script is either refused with a message that points at a
// line and column inside it, or gives at most one step for each of its
// bytes; and that the steps written back in script notation, the keys as a
// recording writes them, parse to the same steps again.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/key_script.h"
#include "console/screen_start.h"
#include "fuzz_check.h"

namespace {

// A screen check in script notation. Its text holds no ">" (the check ends
// at the first); a code below 80 hex stands for itself, except the two that
// end lines, which a script skips and which are written, as every code from
// 80 hex up, as the character code page 437 shows for them.
std::string CheckNotation(const std::string& text) {
  std::string notation = "<?";
  for (const char c : text) {
    const auto ch = static_cast<std::uint8_t>(c);
    if (ch < 0x80 && ch != '\r' && ch != '\n') notation += c;
    else notation += crt::Cp437ToUtf8(ch);
  }
  return notation + ">";
}

std::string Notation(const std::vector<crt::ScriptStep>& steps) {
  std::string script;
  for (const crt::ScriptStep& step : steps)
    script += step.isCheck ? CheckNotation(step.checkText) : crt::KeyNotation(step.key);
  return script;
}

bool SameSteps(const std::vector<crt::ScriptStep>& a, const std::vector<crt::ScriptStep>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.isCheck == y.isCheck && (x.isCheck ? x.checkText == y.checkText : x.key == y.key);
  });
}

// "key script line L, column C: ..." with L and C inside the script.
void RequireFaultInside(const std::string& script, const std::string& message) {
  int line = 0, column = 0, used = 0;
  const bool placed =
      std::sscanf(message.c_str(), "key script line %d, column %d: %n", &line, &column, &used) == 2 && used > 0;
  const auto lines = static_cast<int>(std::count(script.begin(), script.end(), '\n')) + 1;
  fuzz::Require(placed && line >= 1 && line <= lines && column >= 1 &&
                    static_cast<std::size_t>(column) <= script.size() + 1,
                "a refused script is told where: " + message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string script(reinterpret_cast<const char*>(data), size);
  std::vector<crt::ScriptStep> steps;
  try {
    steps = crt::ParseKeyScript(script);
  } catch (const crt::StartError& error) {
    RequireFaultInside(script, error.what());
    return 0;
  }
  fuzz::Require(steps.size() <= script.size(), "a script gives at most one step for each byte");
  for (const crt::ScriptStep& step : steps)
    fuzz::Require(!step.isCheck || !step.checkText.empty(), "a screen check has text");

  const std::string written = Notation(steps);
  std::vector<crt::ScriptStep> again;
  try {
    again = crt::ParseKeyScript(written);
  } catch (const crt::StartError& error) {
    fuzz::Require(false, std::string("the notation of a script's steps is refused: ") + error.what());
  }
  fuzz::Require(SameSteps(again, steps), "the notation of a script's steps parses to the same steps");
  return 0;
}
