// Starting and stopping the screen: the backend, the key source and the
// start video mode, all chosen from the environment.
#include "console/screen_start.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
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

// The script of MORVA_KEYS, MORVA_KEYS_FILE or a standard input that is not
// a terminal; nullopt when the keys come from the keyboard.
std::optional<std::string> KeyScriptText() {
  if (EnvSet("MORVA_KEYS")) return EnvOr("MORVA_KEYS");
  if (EnvSet("MORVA_KEYS_FILE")) {
    const std::string path = EnvOr("MORVA_KEYS_FILE");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw StartError("cannot read key script " + path + ": " + std::strerror(errno));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  if (!isatty(STDIN_FILENO)) {
    std::string text;
    char buffer[4096];
    for (;;) {
      const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
      if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
      else if (got == 0) break;
      else if (errno != EINTR) throw StartError(std::string("cannot read key script from standard input: ") +
                                                std::strerror(errno));
    }
    return text;
  }
  return std::nullopt;
}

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
  std::unique_ptr<KeySource> keys;
  if (std::optional<std::string> script = KeyScriptText()) keys = MakeScriptKeySource(*script);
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

void StopScreen() {
  SetScreenChangeListener(nullptr);
  if (backend) {
    std::unique_ptr<ScreenBackend> stopping = std::move(backend);
    stopping->Stop();
  }
  StopKeyboard();
  CloseTerminal();
  ReleaseDeadlySignals();
}

}  // namespace crt
