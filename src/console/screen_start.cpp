// Starting and stopping the screen: the backend, the key source and the
// start video mode, all chosen from the environment.
#include "console/screen_start.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "console/deadly_signals.h"
#include "console/key_source.h"
#include "console/screen_backend.h"
#include "console/screen_state.h"
#include "console/terminal_backend.h"
#include "console/terminal_guard.h"

namespace crt {

namespace {

std::unique_ptr<ScreenBackend> backend;

std::string EnvOr(const char* name, const std::string& fallback = "") {
  const char* value = std::getenv(name);
  return value ? std::string(value) : fallback;
}

bool EnvSet(const char* name) { return std::getenv(name) != nullptr; }

bool WantHeadless() {
  const std::string kind = EnvOr("MORVA_SCREEN");
  if (kind == "headless") return true;
  if (kind == "terminal") return false;
  if (!kind.empty()) throw StartError("MORVA_SCREEN must be headless or terminal, not \"" + kind + "\"");
  return !isatty(STDOUT_FILENO);
}

// MORVA_VIDEO_MODE, else the given default.
int StartVideoMode(int fallback) {
  if (!EnvSet("MORVA_VIDEO_MODE")) return fallback;
  const std::string text = EnvOr("MORVA_VIDEO_MODE");
  if (text == "1" || text == "2" || text == "3" || text == "7") return text[0] - '0';
  throw StartError("MORVA_VIDEO_MODE must be 1, 2, 3 or 7, not \"" + text + "\"");
}

}  // namespace

void StartScreen() {
  StopScreen();
  // Everything that can be refused is checked before the terminal is
  // touched, so that a start-up error leaves it as it was.
  const bool headless = WantHeadless();
  std::unique_ptr<KeySource> keys = OpenKeyScript();
  TerminalInfo terminal{0, LocaleUsesUtf8()};
  int videoMode;
  if (headless) {
    videoMode = StartVideoMode(3);
  } else {
    terminal = ProbeTerminal();
    const bool colour = terminal.colours >= 8 && !EnvSet("NO_COLOR");
    videoMode = StartVideoMode(colour ? 3 : 7);
  }
  StartKeyboard(EnvOr("MORVA_SCREEN_LOG"), EnvOr("MORVA_KEYS_RECORD"));
  CatchDeadlySignals();
  if (!headless || !keys) {
    try {
      OpenTerminal(!headless);
    } catch (...) {
      ReleaseDeadlySignals();
      StopKeyboard();
      throw;
    }
  }

  ResetScreenState(videoMode);
  backend = headless ? MakeHeadlessBackend() : MakeTerminalBackend(terminal);
  ScreenBackend* shown = backend.get();
  if (!keys) keys = MakeTerminalKeySource(terminal.utf8, [shown] { shown->Show(); });
  SetKeySource(std::move(keys), [shown] { shown->ShowBeforeKey(); }, [shown] { shown->KeyTaken(); });
  SetScreenChangeListener([shown] { shown->ScreenChanged(); });
}

std::string StopScreen() {
  SetScreenChangeListener(nullptr);
  std::string errors;
  if (backend) {
    std::unique_ptr<ScreenBackend> stopping = std::move(backend);
    errors = stopping->Stop();
  }
  if (const std::string error = StopKeyboard(); !error.empty())
    errors += (errors.empty() ? "" : "\n") + error;
  CloseTerminal();
  ReleaseDeadlySignals();
  return errors;
}

}  // namespace crt
