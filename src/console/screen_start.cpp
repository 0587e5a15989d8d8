// Starting and stopping the screen: the backend, the key source and the
// start video mode, all chosen from the environment.
#include "console/screen_start.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "console/deadly_signals.h"
#include "console/key_source.h"
#include "console/screen_choice.h"
#include "console/screen_backend.h"
#include "console/screen_state.h"
#include "console/terminal_backend.h"
#include "console/terminal_guard.h"

namespace crt {

namespace {

std::unique_ptr<ScreenBackend> backend;
// Whether StopScreen prints the final screen on standard output.
bool printFinalScreen = false;
// What started the screen in monochrome (MonochromeStartHint).
std::string monochromeCause;

std::string EnvOr(const char* name, const std::string& fallback = "") {
  const char* value = std::getenv(name);
  return value ? std::string(value) : fallback;
}

bool EnvSet(const char* name) { return std::getenv(name) != nullptr; }

// MORVA_VIDEO_MODE, else the given default.
int StartVideoMode(int fallback) {
  if (!EnvSet("MORVA_VIDEO_MODE")) return fallback;
  const std::string text = EnvOr("MORVA_VIDEO_MODE");
  if (text == "1" || text == "2" || text == "3" || text == "7") return text[0] - '0';
  throw StartError("MORVA_VIDEO_MODE must be 1, 2, 3 or 7, not \"" + text + "\"");
}

bool HasTerminal() {
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

}  // namespace

void StartScreen(bool answersMayStandForKeys) {
  StopScreen();
  // Everything that can be refused is checked before the terminal is
  // touched, so that a start-up error leaves it as it was.
  std::unique_ptr<KeySource> keys = OpenKeyScript();
  // A job with an answers file and neither a terminal nor a key script (one
  // that cron starts) runs as with an empty script: headless, and every
  // question the answers leave out takes its default.
  if (!keys && answersMayStandForKeys && !HasTerminal()) keys = MakeScriptKeySource("");
  const ScreenChoice choice = ChooseScreen(std::getenv("MORVA_SCREEN"), isatty(STDOUT_FILENO), keys != nullptr);
  const bool headless = !choice.drawOnTerminal;
  TerminalInfo terminal{0, KeyDialect{LocaleUsesUtf8(), ""}};
  int videoMode;
  monochromeCause.clear();
  if (headless) {
    videoMode = StartVideoMode(3);
  } else {
    terminal = ProbeTerminal();
    const bool colour = terminal.colours >= 8 && !EnvSet("NO_COLOR");
    videoMode = StartVideoMode(colour ? 3 : 7);
    if (!colour)
      monochromeCause = EnvSet("NO_COLOR") ? "NO_COLOR is set"
                                           : "the terminal (TERM=" + EnvOr("TERM") + ") shows no colours";
  }
  if (EnvSet("MORVA_VIDEO_MODE")) monochromeCause = "MORVA_VIDEO_MODE is " + EnvOr("MORVA_VIDEO_MODE");
  if (videoMode != 2 && videoMode != 7) monochromeCause.clear();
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
  printFinalScreen = choice.printFinalScreen;
  // One reader of the terminal's keys serves the keyboard and the wait for
  // a terminal too small to grow; a signal during its wait lets the display
  // catch up.
  auto terminalKeys = std::make_shared<TerminalKeys>(terminal.keys, [] {
    if (backend) backend->Show();
  });
  backend = headless ? MakeHeadlessBackend() : MakeTerminalBackend(terminal, terminalKeys);
  ScreenBackend* shown = backend.get();
  if (!keys) keys = MakeTerminalKeySource(terminalKeys);
  SetKeySource(std::move(keys), [shown] { return shown->ShowBeforeKey(); }, [shown] { shown->KeyTaken(); });
  SetScreenChangeListener([shown] { shown->ScreenChanged(); });
}

std::string MonochromeStartHint() {
  if (monochromeCause.empty()) return "";
  return "the screen started in monochrome because " + monochromeCause +
         "; set MORVA_VIDEO_MODE=3 to start it in colour";
}

std::string StopScreen() {
  SetScreenChangeListener(nullptr);
  std::string errors;
  const auto note = [&errors](const std::string& error) {
    if (!error.empty()) errors += (errors.empty() ? "" : "\n") + error;
  };
  if (backend) {
    std::unique_ptr<ScreenBackend> stopping = std::move(backend);
    note(stopping->Stop());
  }
  CloseTerminal();
  // After the terminal is given back, so that a tee that echoes this text
  // to the same terminal writes it below the screen, where the shell's line
  // starts.
  if (printFinalScreen) {
    printFinalScreen = false;
    note(PrintFinalScreen());
  }
  note(StopKeyboard());
  ReleaseDeadlySignals();
  return errors;
}

}  // namespace crt
