// The unit's key calls: key waits (showing the screen, logging it, serving
// the script's checks), the extended-key scan code that follows a 0, the
// recording of keys and Ctrl-Break checking.
#include "console/keyboard.h"

#include <optional>

#include "console/key_script.h"
#include "console/key_source.h"
#include "console/program_exit.h"
#include "console/screen_log.h"
#include "console/screen_state.h"

namespace crt {

namespace {

struct KeyboardState {
  std::unique_ptr<KeySource> source;
  std::function<std::optional<PcKey>()> showScreen;
  std::function<void()> keyTaken;
  std::optional<std::uint8_t> pendingScan;
  // The way out typed while the display waited to show the screen: the
  // next key read.
  std::optional<PcKey> wayOutTyped;
  std::optional<PcKey> wayOut;
  std::string wayOutDoes;
  // A wait is served once per key, however often the program polls with
  // Idle before it reads the key.
  bool waitServed = false;
  int waitCount = 0;
  RunFile screenLog;
  RunFile recording;
};

KeyboardState keyboard;

void ServeKeyWait() {
  if (keyboard.showScreen && (keyboard.wayOutTyped = keyboard.showScreen())) return;
  if (keyboard.waitServed) return;
  ++keyboard.waitCount;
  // The snapshot costs a walk over the whole screen: made only for a log.
  if (keyboard.screenLog.IsOpen()) keyboard.screenLog.Append(ScreenLogEntry(keyboard.waitCount));
  keyboard.waitServed = true;
  if (keyboard.source) keyboard.source->BeginWait();
}

}  // namespace

void StartKeyboard(const std::string& logPath, const std::string& recordPath) {
  StopKeyboard();
  if (!logPath.empty()) keyboard.screenLog.Open(logPath, false, "screen log");
  if (!recordPath.empty()) keyboard.recording.Open(recordPath, true, "key recording");
}

void SetKeySource(std::unique_ptr<KeySource> source, std::function<std::optional<PcKey>()> showScreen,
                  std::function<void()> keyTaken) {
  keyboard.source = std::move(source);
  keyboard.showScreen = std::move(showScreen);
  keyboard.keyTaken = std::move(keyTaken);
}

std::string StopKeyboard() {
  keyboard.source.reset();
  keyboard.showScreen = nullptr;
  keyboard.keyTaken = nullptr;
  keyboard.pendingScan.reset();
  keyboard.wayOutTyped.reset();
  keyboard.wayOut.reset();
  keyboard.wayOutDoes.clear();
  keyboard.waitServed = false;
  keyboard.waitCount = 0;
  std::string errors = keyboard.screenLog.Close();
  if (const std::string error = keyboard.recording.Close(); !error.empty())
    errors += (errors.empty() ? "" : "\n") + error;
  return errors;
}

void ServeFinalChecks() {
  if (keyboard.source) keyboard.source->ServeFinalChecks();
}

bool KeyPressed() {
  if (keyboard.pendingScan || keyboard.wayOutTyped) return true;
  return keyboard.source && keyboard.source->KeyReady();
}

char ReadKey() {
  if (keyboard.pendingScan) {
    const std::uint8_t scanCode = *keyboard.pendingScan;
    keyboard.pendingScan.reset();
    return static_cast<char>(scanCode);
  }
  // Without a started screen there is nothing to read keys from.
  if (!keyboard.source) throw ProgramExit{kExitKeysEnded, "no keys to read"};
  if (!keyboard.wayOutTyped) ServeKeyWait();
  PcKey key;
  if (keyboard.wayOutTyped) {
    key = *keyboard.wayOutTyped;
    keyboard.wayOutTyped.reset();
  } else {
    key = keyboard.source->TakeKey();
  }
  keyboard.waitServed = false;
  keyboard.recording.Append(RecordedKey(key));
  if (keyboard.keyTaken) keyboard.keyTaken();
  if (key.ch == 0) keyboard.pendingScan = key.scan;
  return static_cast<char>(key.ch);
}

bool KeysCanCome() { return keyboard.source && keyboard.source->GivesKeys(); }

void Idle() {
  if (keyboard.pendingScan || keyboard.wayOutTyped) return;
  ServeKeyWait();
  if (keyboard.source && !keyboard.wayOutTyped) keyboard.source->IdleWait();
}

void SetWayOutKey(char key, const std::string& whatItDoes) {
  keyboard.wayOut = CharKey(static_cast<std::uint8_t>(key));
  keyboard.wayOutDoes = whatItDoes;
}

bool IsWayOutKey(PcKey key) { return keyboard.wayOut == key; }

std::string WayOutSentence() {
  if (!keyboard.wayOut) return "";
  // The key as a script names it, without the brackets: "Ctrl-C", "Esc".
  std::string name = KeyNotation(*keyboard.wayOut);
  if (name.size() > 2 && name.front() == '<') name = name.substr(1, name.size() - 2);
  return "Press " + name + " to " + keyboard.wayOutDoes + ".";
}

// Ctrl-C and Ctrl-Break always reach the program as key 3: both programs
// switch the check off before any key that matters, and the installer's own
// break handling relies on seeing 3 even in its start-up keyboard flush.
bool CheckBreak() { return Screen().checkBreak; }
void SetCheckBreak(bool on) { Screen().checkBreak = on; }

}  // namespace crt
