// Benchmark: a preview of an Installation of the sample distribution into
// C:\MORVA, on a drive C: whose C:\ACAD holds 1 GB of drawings beside its
// ACAD.PGP and ACAD.LSP, and the real run beside it, in turn, each as a
// process of its own. It reports, as medians over the rounds, the scratch
// space the preview's copies held at their peak, the peak memory and the
// time of each, and the bytes of the files the real run changed: a preview
// is to cost what the run reads and changes, not what the directories
// hold.
//
//   preview_bench [megabytes of drawings]   (default 1024; MORVA_BENCH_DIR:
//       where the world is made, default the temporary directory; it is kept
//       for the next run, as morva-preview-bench-<megabytes>;
//       MORVA_BENCH_ROUNDS: rounds, default 5)
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/process_cost.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 5;
constexpr std::size_t kDrawingBytes = 4 << 20;
const fs::path kExamples = fs::path(MORVA_SOURCE_DIR) / "examples";

void WriteDrawing(const fs::path& path, std::uint32_t seed) {
  std::vector<char> bytes(kDrawingBytes);
  for (char& c : bytes) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The sample world with the drawings; the drawings are made once.
void MakeWorld(const fs::path& world, std::size_t megabytes) {
  fs::create_directories(world / "c" / "ACAD");
  if (!fs::is_directory(world / "distribution")) fs::copy(kExamples / "distribution", world / "distribution");
  const std::size_t drawings = (megabytes << 20) / kDrawingBytes;
  for (std::size_t i = 0; i < drawings; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "PLAN%04zu.DWG", i);
    if (!fs::exists(world / "c" / "ACAD" / name)) WriteDrawing(world / "c" / "ACAD" / name, static_cast<std::uint32_t>(i));
  }
}

// Puts drive C: back as it was before an Installation: no C:\MORVA, the
// sample's ACAD.PGP and ACAD.LSP and no backups beside the drawings.
void ResetWorld(const fs::path& world) {
  fs::remove_all(world / "c" / "MORVA");
  for (const auto& entry : fs::directory_iterator(world / "c" / "ACAD"))
    if (entry.path().extension() != ".DWG") fs::remove(entry.path());
  for (const char* name : {"ACAD.PGP", "ACAD.LSP"})
    fs::copy_file(kExamples / "drive-c" / "ACAD" / name, world / "c" / "ACAD" / name);
}

// Every file of a tree by its path, with its size and date.
std::map<fs::path, std::pair<std::uintmax_t, fs::file_time_type>> Files(const fs::path& root) {
  std::map<fs::path, std::pair<std::uintmax_t, fs::file_time_type>> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) files[entry.path()] = {entry.file_size(), entry.last_write_time()};
  return files;
}

// The bytes a preview's copies hold on the disk or in memory: the blocks
// of its scratch directory, wherever the preview made it.
std::uintmax_t ScratchBytes(pid_t preview) {
  const std::string prefix = ".morva-preview-" + std::to_string(preview) + "-";
  std::uintmax_t bytes = 0;
  const char* tmp = std::getenv("TMPDIR");
  for (const fs::path& parent : {fs::path("/dev/shm"), fs::path(tmp ? tmp : "/tmp"), fs::path("/tmp")}) {
    std::error_code error;
    for (fs::directory_iterator it(parent, error), end; !error && it != end; it.increment(error)) {
      if (it->path().filename().string().rfind(prefix, 0) != 0) continue;
      for (fs::recursive_directory_iterator file(it->path(), error), last; !error && file != last;
           file.increment(error)) {
        struct stat info {};
        if (lstat(file->path().c_str(), &info) == 0) bytes += static_cast<std::uintmax_t>(info.st_blocks) * 512;
      }
    }
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1024;
  const char* place = std::getenv("MORVA_BENCH_DIR");
  const fs::path world = (place ? fs::path(place) : fs::temp_directory_path()) /
                         ("morva-preview-bench-" + std::to_string(megabytes));
  std::printf("The world, with %zu MB of drawings in C:\\ACAD, is in %s (kept for the next run)\n", megabytes,
              world.c_str());
  std::fflush(stdout);
  MakeWorld(world, megabytes);
  const char* roundsText = std::getenv("MORVA_BENCH_ROUNDS");
  const int rounds = roundsText ? std::max(1, std::atoi(roundsText)) : kRounds;

  const std::vector<std::pair<std::string, std::string>> environment = {
      {"MORVA_DRIVES", "A=" + (world / "distribution").string() + ",floppy1440;C=" + (world / "c").string() + ",fixed"},
      {"MORVA_KEYS_FILE", (kExamples / "install-into-c-morva.keys").string()},
      {"MORVA_SCREEN", "headless"},
      {"XDG_STATE_HOME", (world / "state").string()},
  };
  std::vector<double> previewSeconds, previewMegabytes, scratchMegabytes, runSeconds, runMegabytes, changedMegabytes;
  for (int round = 0; round < rounds; ++round) {
    ResetWorld(world);
    std::uintmax_t scratch = 0;
    const ProcessCost preview =
        RunMeasured({MORVAIN, "--preview=" + (world / "preview.txt").string()}, environment,
                    (world / "distribution").string(), [&](pid_t child) { scratch = std::max(scratch, ScratchBytes(child)); });
    ResetWorld(world);
    const auto before = Files(world / "c");
    const ProcessCost run = RunMeasured({MORVAIN}, environment, (world / "distribution").string());
    if (preview.code != 0 || run.code != 0)
      std::printf("round %d: the preview ended with %d, the run with %d\n", round + 1, preview.code, run.code);
    std::uintmax_t changed = 0;
    for (const auto& [path, file] : Files(world / "c")) {
      const auto old = before.find(path);
      if (old == before.end() || old->second != file) changed += file.first;
    }
    previewSeconds.push_back(preview.seconds);
    previewMegabytes.push_back(preview.megabytes);
    scratchMegabytes.push_back(static_cast<double>(scratch) / 1048576);
    runSeconds.push_back(run.seconds);
    runMegabytes.push_back(run.megabytes);
    changedMegabytes.push_back(static_cast<double>(changed) / 1048576);
  }
  ResetWorld(world);
  std::printf("%-40s %10s %12s %12s\n", "", "median s", "peak MB", "scratch MB");
  std::printf("%-40s %10.3f %12.1f %12.2f\n", "morvain --preview (Installation)", Median(previewSeconds),
              Median(previewMegabytes), Median(scratchMegabytes));
  std::printf("%-40s %10.3f %12.1f %12s\n", "morvain (the same Installation)", Median(runSeconds),
              Median(runMegabytes), "-");
  std::printf("files the run changed: %.2f MB; the preview beyond them: scratch %.2f MB, peak memory %.1f MB "
              "(%d rounds)\n",
              Median(changedMegabytes), Median(scratchMegabytes) - Median(changedMegabytes),
              Median(previewMegabytes) - Median(changedMegabytes), rounds);
  return 0;
}
