// Where keys come from: a key script or the terminal's keyboard. Internal to
// the console; keyboard.cpp serves the unit's key calls from one.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "console/pc_key.h"

namespace crt {

class KeySource {
 public:
  virtual ~KeySource() = default;
  // The program starts to wait for its next key. A script serves its screen
  // checks here and makes the key available; it may end the program.
  virtual void BeginWait() {}
  // Whether a key can be taken without waiting.
  virtual bool KeyReady() = 0;
  // Takes the next key, waiting for it.
  virtual PcKey TakeKey() = 0;
  // Lets a moment pass while a program polls for keys.
  virtual void IdleWait() {}
  // The program has ended. A script serves the screen checks that follow
  // the last key read, against the final screen; it may end the program.
  virtual void ServeFinalChecks() {}
};

// Opens the files of a run's key calls: logPath (MORVA_SCREEN_LOG) and
// recordPath (MORVA_KEYS_RECORD), each when not empty. Throws StartError
// when one cannot be opened.
void StartKeyboard(const std::string& logPath, const std::string& recordPath);
// Gives the unit its keys. showScreen brings the display up to date before
// every key wait; keyTaken tells the display that the program works again.
void SetKeySource(std::unique_ptr<KeySource> source, std::function<void()> showScreen,
                  std::function<void()> keyTaken);
// Ends the run's key calls and closes the log and the recording.
void StopKeyboard();
// Serves the key source's checks of the final screen (see KeySource); throws
// ProgramExit when one fails.
void ServeFinalChecks();

// The keys of a parsed script (see key_script.h).
std::unique_ptr<KeySource> MakeScriptKeySource(const std::string& script);

}  // namespace crt
