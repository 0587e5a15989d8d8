// Benchmark: the installer's copy stage of a generated 200 MB distribution
// into a new directory, side by side with cp --preserve=timestamps,mode
// followed by sync of the copied files (the same durability: the stage
// flushes every file it writes to the disk), in one run. Both copy from
// the page cache; each round copies into a fresh directory. Reports the best
// and the median time of each over several rounds and their ratios.
//
//   copy_bench [megabytes]      (MORVA_BENCH_DIR: where, default the temporary directory)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dialogue/run_state.h"
#include "installer/copy_stage.h"
#include "installer/main_flow.h"
#include "program/program.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 9;

// The distribution's files and their share of its size; the rest are small.
struct Share {
  const char* name;
  double part;
};
constexpr Share kLargeFiles[] = {
    {"MORVA.OVR", 0.38}, {"MORVA.EXE", 0.27}, {"MORVA.DIC", 0.20}, {"VERBIST.EXE", 0.05},
    {"MORVADOC.EXE", 0.05}, {"MORVAIN.EXE", 0.03}, {"MORVACFG.EXE", 0.02},
};
constexpr const char* kSmallFiles[] = {"MORVA.LSP",  "MORVA40X.LSP", "ZNPC40.LSP", "ZNPE40.LSP",
                                       "ZNPJ40.LSP", "ZNPM40.LSP",   "ZNPP40.LSP", "ZNPR40.LSP",
                                       "README.DOC", "WHATSNEW.DOC"};

void WriteFile(const fs::path& path, std::size_t size) {
  std::vector<char> block(1 << 20);
  std::uint32_t state = static_cast<std::uint32_t>(size);
  for (char& c : block) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
  std::ofstream out(path, std::ios::binary);
  for (std::size_t left = size; left > 0;) {
    const std::size_t now = std::min(left, block.size());
    out.write(block.data(), static_cast<std::streamsize>(now));
    left -= now;
  }
}

std::size_t MakeDistribution(const fs::path& dir, std::size_t megabytes) {
  fs::create_directories(dir);
  std::size_t total = 0;
  for (const Share& file : kLargeFiles) {
    const auto size = static_cast<std::size_t>(file.part * static_cast<double>(megabytes << 20)) + 7;
    WriteFile(dir / file.name, size);
    total += size;
  }
  for (const char* name : kSmallFiles) {
    WriteFile(dir / name, 3000);
    total += 3000;
  }
  return total;
}

double Seconds(const std::function<void()>& action) {
  const auto start = std::chrono::steady_clock::now();
  action();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Shell(const std::string& command) {
  if (std::system(command.c_str()) != 0) std::printf("failed: %s\n", command.c_str());
}

// The copy stage as an Installation runs it, from A:\ into C:\MORVA,
// headless; the screen it would print at the end goes nowhere.
void CopyStage(const fs::path& distribution, const fs::path& driveC) {
  setenv("MORVA_DRIVES", ("A=" + distribution.string() + ";C=" + driveC.string()).c_str(), 1);
  fs::create_directories(driveC / "MORVA");
  const fs::path started = fs::current_path();
  fs::current_path(distribution);
  std::fflush(stdout);
  const int savedOut = dup(STDOUT_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  RunProgram("morvain", "morvain", [] {
    StartInstaller();
    RunState.InstallDir = "C:\\MORVA";
    CopyEditorFiles();
  });
  dup2(savedOut, STDOUT_FILENO);
  close(savedOut);
  close(null);
  fs::current_path(started);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("MORVA_SCREEN", "headless", 1);
  setenv("MORVA_KEYS", "", 1);
  unsetenv("MORVA_KEYS_FILE");
  const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200;
  const char* place = std::getenv("MORVA_BENCH_DIR");
  const fs::path scratch = (place ? fs::path(place) : fs::temp_directory_path()) /
                           ("morva-copy-bench-" + std::to_string(getpid()));
  const fs::path distribution = scratch / "a";
  // Each run's journal, as a real run keeps it, but in the scratch directory.
  setenv("XDG_STATE_HOME", (scratch / "state").c_str(), 1);
  const std::size_t bytes = MakeDistribution(distribution, megabytes);
  std::printf("Copying a distribution of %zu files, %.1f MB, in %s\n",
              std::size(kLargeFiles) + std::size(kSmallFiles), bytes / 1048576.0, scratch.c_str());
  Shell("sync");

  // The two take turns, so that a machine that is busier in one moment than
  // in another weighs on both alike.
  std::vector<double> stage, cp;
  for (int round = 0; round < kRounds; ++round) {
    const fs::path ours = scratch / ("c" + std::to_string(round));
    stage.push_back(Seconds([&] { CopyStage(distribution, ours); }));
    const fs::path theirs = scratch / ("cp" + std::to_string(round));
    fs::create_directories(theirs);
    const std::string copy = "cp --preserve=timestamps,mode '" + distribution.string() + "'/* '" +
                             theirs.string() + "'/ && sync '" + theirs.string() + "'/*";
    cp.push_back(Seconds([&] { Shell(copy); }));
    fs::remove_all(ours);
    fs::remove_all(theirs);
    Shell("sync");
  }
  std::sort(stage.begin(), stage.end());
  std::sort(cp.begin(), cp.end());
  const double stageMedian = stage[stage.size() / 2], cpMedian = cp[cp.size() / 2];
  std::printf("%-40s %10s %10s\n", "", "best s", "median s");
  std::printf("%-40s %10.3f %10.3f\n", "copy stage", stage.front(), stageMedian);
  std::printf("%-40s %10.3f %10.3f\n", "cp --preserve=timestamps,mode; sync", cp.front(), cpMedian);
  std::printf("ratio copy stage/cp: best %.2f, median %.2f (%d rounds each)\n", stage.front() / cp.front(),
              stageMedian / cpMedian, kRounds);
  fs::remove_all(scratch);
  return 0;
}
