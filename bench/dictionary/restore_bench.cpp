// Benchmark: restores 1,000 and 10,000 user words into the sample
// distribution's dictionary, as the installer does after copying it, and
// reports the time and the host read and write calls per word (counted by
// the kernel in /proc/self/io: syscr and syscw).
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dialogue/run_state.h"
#include "dictionary/dictionary_store.h"
#include "dictionary/user_words.h"
#include "installer/main_flow.h"
#include "program/program.h"
#include "support/generated_words.h"
#include "support/host_calls.h"

namespace fs = std::filesystem;

namespace {

// The generated words one a line, with CR LF as MORVA.WRD holds them.
std::string WordList(int count) {
  std::string text;
  for (const std::string& word : GeneratedWords(count)) text += word + "\r\n";
  return text;
}

struct Result {
  double seconds;
  HostCalls calls;
  std::uintmax_t bytes;
};

Result RestoreInto(const fs::path& root, int count) {
  fs::remove_all(root);
  fs::create_directories(root / "MORVA");
  fs::copy_file(MORVA_SOURCE_DIR "/examples/distribution/MORVA.DIC", root / "MORVA" / "MORVA.DIC");
  std::ofstream(root / "MORVA" / "MORVA.WRD", std::ios::binary) << WordList(count);
  setenv("MORVA_DRIVES", ("C=" + root.string()).c_str(), 1);

  Result result{};
  // The headless screen prints itself when the program ends; the benchmark
  // keeps its own output readable.
  std::fflush(stdout);
  const int savedOut = dup(STDOUT_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  RunProgram("morvain", "morvain", [&] {
    StartInstaller();
    RunState.InstallDir = "C:\\MORVA";
    UserWordsSaved = true;
    const HostCalls before = HostCallsSoFar();
    const auto start = std::chrono::steady_clock::now();
    RestoreUserWords();
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const HostCalls after = HostCallsSoFar();
    result.calls = {after.reads - before.reads, after.writes - before.writes};
  });
  dup2(savedOut, STDOUT_FILENO);
  close(savedOut);
  close(null);
  result.bytes = fs::file_size(root / "MORVA" / "MORVA.DIC");
  return result;
}

}  // namespace

int main() {
  setenv("MORVA_SCREEN", "headless", 1);
  setenv("MORVA_KEYS", "", 1);
  unsetenv("MORVA_KEYS_FILE");
  const fs::path root = fs::temp_directory_path() / ("morva-bench-" + std::to_string(getpid()));
  std::printf("%8s %10s %12s %12s %14s\n", "words", "seconds", "reads/word", "writes/word",
              "MORVA.DIC bytes");
  for (int count : {1000, 10000}) {
    const Result r = RestoreInto(root, count);
    std::printf("%8d %10.3f %12.3f %12.3f %14ju\n", count, r.seconds,
                static_cast<double>(r.calls.reads) / count, static_cast<double>(r.calls.writes) / count,
                r.bytes);
  }
  fs::remove_all(root);
  return 0;
}
