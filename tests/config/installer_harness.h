// Runs a piece of the installer in-process, as the program's body, over a
// scratch drive C with a key script, and gives back the exit code and the
// screen it left.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <string>

#include "config/editor_settings.h"
#include "installer/dialogue.h"
#include "installer/run_state.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "support/scratch_tree.h"

struct InstallerRun {
  int exitCode;
  std::string stdoutText;  // the headless screen and anything else printed

  // The text of a screen row (1 to 25) as the run left it.
  static std::string Row(int row) {
    std::string text = crt::ReadChars(crt::kColumns, row, 1);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
};

// Drive C is the tree's directory "c"; the editor's directory C:\MORVA is
// made unless the test makes it itself.
inline InstallerRun RunInInstaller(ScratchTree& tree, const std::string& keys,
                                   const std::function<void()>& body) {
  tree.Dir("c/MORVA");
  tree.SetEnv("MORVA_SCREEN", "headless");
  tree.SetEnv("MORVA_KEYS", keys);
  tree.SetEnv("MORVA_KEYS_FILE", std::nullopt);
  tree.SetEnv("MORVA_DRIVES", "C=" + tree.Path("c").string());
  tree.SetEnv("MORVA_TODAY", "1992-06-15");
  tree.SetEnv("MORVA_BIOS", std::nullopt);
  tree.SetEnv("MORVA_VIDEO_MODE", "3");
  ResetRunState();
  ResetEditorSettings();
  ResetDialogue();
  testing::internal::CaptureStdout();
  const int code = RunProgram("morvain", MORVA_BINARY_DIR "/morvain", [&] {
    RunState.SourceDir = "C:\\";
    RunState.InstallDir = "C:\\MORVA";
    body();
  });
  return {code, testing::internal::GetCapturedStdout()};
}

// The file-error abort's message for a step code.
inline std::string FileErrorMessage(int code) {
  return " Sorry, MORVAIN has been aborted: File error " + std::to_string(code) + ".";
}

// While it lives, no file of the process may grow beyond a number of bytes:
// a write past it fails as a write to a full disk would.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = nullptr;
};
