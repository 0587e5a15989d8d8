// Runs a piece of the installer in-process, as the program's body, over a
// scratch drive C with a key script, and gives back the exit code and the
// screen it left.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <set>
#include <string>

#include "config/editor_settings.h"
#include "installer/dialogue.h"
#include "installer/main_flow.h"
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

// The environment of a run: the tree's directories "a" and "c" are the
// drives A: (a diskette) and C:, on a machine whose typematic rate cannot be
// set, with a colour screen and a fixed date.
inline void SetInstallerEnvironment(ScratchTree& tree, const std::string& keys) {
  tree.Dir("a");
  tree.Dir("c");
  tree.SetEnv("MORVA_SCREEN", "headless");
  tree.SetEnv("MORVA_KEYS", keys);
  tree.SetEnv("MORVA_DRIVES", "A=" + tree.Path("a").string() + ",floppy1440;C=" +
                                  tree.Path("c").string() + ",fixed");
  tree.SetEnv("MORVA_TODAY", "1992-06-15");
  tree.SetEnv("MORVA_BIOS", "FB,00,01/10/86");
  tree.SetEnv("MORVA_VIDEO_MODE", "3");
  for (const char* name : {"MORVA_KEYS_FILE", "MORVA_KEYS_RECORD", "MORVA_SCREEN_LOG", "NO_COLOR"})
    tree.SetEnv(name, std::nullopt);
}

// Runs body after the installer's start-up, with the editor's directory
// C:\MORVA (made unless the test makes it itself) as InstallDir.
inline InstallerRun RunInInstaller(ScratchTree& tree, const std::string& keys,
                                   const std::function<void()>& body) {
  tree.Dir("c/MORVA");
  SetInstallerEnvironment(tree, keys);
  testing::internal::CaptureStdout();
  const int code = RunProgram("morvain", MORVA_BINARY_DIR "/morvain", [&] {
    StartInstaller();
    RunState.InstallDir = "C:\\MORVA";
    body();
  });
  return {code, testing::internal::GetCapturedStdout()};
}

// Runs the whole installer, started in a directory of the tree.
inline InstallerRun RunWholeInstaller(ScratchTree& tree, const std::string& keys,
                                      const std::string& startDir) {
  SetInstallerEnvironment(tree, keys);
  const fs::path previous = fs::current_path();
  fs::current_path(tree.Path(startDir));
  testing::internal::CaptureStdout();
  const int code = RunProgram("morvain", MORVA_BINARY_DIR "/morvain", RunInstaller);
  InstallerRun run{code, testing::internal::GetCapturedStdout()};
  fs::current_path(previous);
  return run;
}

// The names of the entries of a host directory.
inline std::set<std::string> FileNames(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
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
