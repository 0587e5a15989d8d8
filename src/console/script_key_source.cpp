// Keys from a key script. A scripted key becomes available only when the
// program waits for it, so a program's start-up keyboard flush cannot eat
// the script; at that wait the script's screen checks are served first.
#include <optional>
#include <vector>

#include "console/cp437.h"
#include "console/key_script.h"
#include "console/key_source.h"
#include "console/program_exit.h"
#include "console/screen_text.h"

namespace crt {

namespace {

std::string AsUtf8(const std::string& cp437) {
  std::string text;
  for (char ch : cp437) text += Cp437ToUtf8(static_cast<std::uint8_t>(ch));
  return text;
}

class ScriptKeySource : public KeySource {
 public:
  explicit ScriptKeySource(std::vector<ScriptStep> steps) : steps_(std::move(steps)) {}

  void BeginWait() override {
    if (ready_) return;
    ServeChecks();
    if (next_ == steps_.size()) throw ProgramExit{kExitKeysEnded, "key script ended"};
    ready_ = steps_[next_++].key;
  }

  // A check written after the last key is the script's word on how the run
  // ends; without this it would never be tested and a run that went wrong
  // would pass. Checks after keys the program never read are not served:
  // the run ended before it reached them.
  void ServeFinalChecks() override {
    if (!ready_) ServeChecks();
  }

  bool KeyReady() override { return ready_.has_value(); }

  PcKey TakeKey() override {
    BeginWait();
    const PcKey key = *ready_;
    ready_.reset();
    return key;
  }

 private:
  // Serves the checks that stand next. A failed check spends the script, so
  // that nothing is served after the program has been ended by it.
  void ServeChecks() {
    while (next_ < steps_.size() && steps_[next_].isCheck) {
      const std::string& expected = steps_[next_].checkText;
      if (!ScreenShows(expected)) {
        const std::string message = "key script expected: " + AsUtf8(expected);
        next_ = steps_.size();
        throw ProgramExit{kExitScriptCheckFailed, message};
      }
      ++next_;
    }
  }

  std::vector<ScriptStep> steps_;
  std::size_t next_ = 0;
  std::optional<PcKey> ready_;
};

}  // namespace

std::unique_ptr<KeySource> MakeScriptKeySource(const std::string& script) {
  return std::make_unique<ScriptKeySource>(ParseKeyScript(script));
}

}  // namespace crt
