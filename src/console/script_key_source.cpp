// Keys from a key script. A scripted key becomes available only when the
// program waits for it, so a program's start-up keyboard flush cannot eat
// the script; at that wait the script's screen checks are served first.
#include <deque>
#include <optional>

#include "console/cp437.h"
#include "console/key_script.h"
#include "console/key_script_stream.h"
#include "console/key_source.h"
#include "console/program_exit.h"
#include "console/screen_start.h"
#include "console/screen_text.h"

namespace crt {

namespace {

class ScriptKeySource : public KeySource {
 public:
  // The steps parsed before the start, and the stream that gives the rest
  // as they are wanted (none when the script was read whole).
  ScriptKeySource(std::vector<ScriptStep> steps, std::unique_ptr<KeyScriptStream> stream)
      : ahead_(steps.begin(), steps.end()), stream_(std::move(stream)) {}

  void BeginWait() override {
    if (ready_) return;
    ServeChecks();
    const ScriptStep* step = NextStep();
    if (!step) throw ProgramExit{kExitKeysEnded, "key script ended"};
    ready_ = step->key;
    ahead_.pop_front();
    begun_ = true;
  }

  // A check written after the last key is the script's word on how the run
  // ends; without this it would never be tested and a run that went wrong
  // would pass. Checks after keys the program never read are not served:
  // the run ended before it reached them. No key is wanted any more, so a
  // pipe is not waited on: the checks that have come are served, and the
  // run ends without waiting for its writer to close it.
  void ServeFinalChecks() override {
    if (!ready_) ServeChecks(false);
  }

  bool KeyReady() override { return ready_.has_value(); }

  bool GivesKeys() override { return begun_ || ready_ || NextStep() != nullptr; }

  PcKey TakeKey() override {
    BeginWait();
    const PcKey key = *ready_;
    ready_.reset();
    return key;
  }

 private:
  // The step that stands next, read from the stream when none is parsed
  // (waiting for it unless told not to); nullptr when the script is used up
  // or the step has not come. A script read as the run goes can fail only
  // now: that ends the run as a refused script ends its start.
  const ScriptStep* NextStep(bool waitForMore = true) {
    if (ahead_.empty() && stream_) {
      std::optional<ScriptStep> step;
      try {
        step = stream_->Next(waitForMore);
      } catch (const StartError& error) {
        stream_.reset();
        throw ProgramExit{2, error.what()};
      }
      if (step) ahead_.push_back(std::move(*step));
      else if (waitForMore) stream_.reset();
    }
    return ahead_.empty() ? nullptr : &ahead_.front();
  }

  // Serves the checks that stand next. A failed check spends the script, so
  // that nothing is served after the program has been ended by it.
  void ServeChecks(bool waitForMore = true) {
    while (const ScriptStep* step = NextStep(waitForMore)) {
      if (!step->isCheck) break;
      if (!ScreenShows(step->checkText)) {
        const std::string message = "key script expected: " + Cp437TextToUtf8(step->checkText);
        ahead_.clear();
        stream_.reset();
        throw ProgramExit{kExitScriptCheckFailed, message};
      }
      ahead_.pop_front();
      begun_ = true;
    }
  }

  std::deque<ScriptStep> ahead_;
  std::unique_ptr<KeyScriptStream> stream_;
  std::optional<PcKey> ready_;
  // A step has been served: the script is not an empty one.
  bool begun_ = false;
};

}  // namespace

std::unique_ptr<KeySource> MakeScriptKeySource(const std::string& script) {
  return std::make_unique<ScriptKeySource>(ParseKeyScript(script), nullptr);
}

std::unique_ptr<KeySource> MakeStreamKeySource(int fd, bool owned, const std::string& name) {
  return std::make_unique<ScriptKeySource>(std::vector<ScriptStep>{},
                                           std::make_unique<KeyScriptStream>(fd, owned, name));
}

}  // namespace crt
