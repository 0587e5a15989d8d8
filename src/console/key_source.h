// Where keys come from: a key script or the terminal's keyboard. Internal to
// the console; keyboard.cpp serves the unit's key calls from one.
#pragma once

#include <functional>
#include <memory>
#include <optional>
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
  // Whether any key can come from here: a key script that holds no step
  // at all gives none. May read a script that comes from a pipe.
  virtual bool GivesKeys() { return true; }
  // The program has ended. A script serves the screen checks that follow
  // the last key read, against the final screen; it may end the program.
  virtual void ServeFinalChecks() {}
};

// Opens the files of a run's key calls: logPath (MORVA_SCREEN_LOG) and
// recordPath (MORVA_KEYS_RECORD), each when not empty. Throws StartError
// when one cannot be opened.
void StartKeyboard(const std::string& logPath, const std::string& recordPath);
// Gives the unit its keys. showScreen brings the display up to date before
// every key wait; it may wait there until the display can show the screen,
// and gives the way out when that was typed meanwhile, which is then the key
// read. keyTaken tells the display that the program works again.
void SetKeySource(std::unique_ptr<KeySource> source, std::function<std::optional<PcKey>()> showScreen,
                  std::function<void()> keyTaken);

// The program's way out (keyboard.h SetWayOutKey): whether a key is it, and
// the sentence that tells the user so ("" when the program has none).
bool IsWayOutKey(PcKey key);
std::string WayOutSentence();
// Ends the run's key calls and closes the log and the recording. Gives why
// one of them could not be written (a line for each), or "".
std::string StopKeyboard();
// Serves the key source's checks of the final screen (see KeySource); throws
// ProgramExit when one fails.
void ServeFinalChecks();

// The keys of a script given whole (see key_script.h), parsed at once;
// throws StartError for a fault.
std::unique_ptr<KeySource> MakeScriptKeySource(const std::string& script);
// The keys of a script read from fd as the program wants them (see
// key_script_stream.h); name says where it comes from. A fault, a failed
// read or a script past its limit ends the run with exit code 2 when it is
// met.
std::unique_ptr<KeySource> MakeStreamKeySource(int fd, bool owned, const std::string& name);

// The key source of a run: the script of MORVA_KEYS, of MORVA_KEYS_FILE or
// of a standard input that is neither a terminal nor /dev/null; nullptr
// when the keys come from the keyboard. A script in a string or a regular
// file is read and checked whole here; one from a pipe or a device as it is
// wanted. Throws StartError for a script that cannot be opened or read, is
// too long or (read whole) has a fault.
std::unique_ptr<KeySource> OpenKeyScript();

}  // namespace crt
