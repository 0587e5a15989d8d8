// Benchmark: the installer's drive search over a generated drive C:, side
// by side with find(1) and fd (fdfind -j2, two threads) looking for the same
// three names, and with the listing floor (listing_floor, built beside it):
// the least a walk on as many threads as the search can ask of the host,
// with a correct walk's questions of each directory and with none but the
// listing. All run in turn, each as a process of its own, round after
// round; it reports each one's median time and peak memory, the median of
// the per-round ratios of the search to each, and of each floor to fd, and
// (where strace is installed, on the smaller drives) the host calls per
// directory that each makes. The search, and the floor with it, uses as
// many threads as the CPUs it may run on allow (two here); run the
// benchmark under "taskset -c 0" for one.
//
// Two drives: 100,000 directories (by default, or as many as given), ten
// wide and five deep, with three files each; and, given 1000000, a million
// directories, 10 x 100 x 1,000, with one file each, made once and kept for
// the next run (it takes minutes to make), in morva-search-bench-1000000 of
// the place below.
//
//   search_bench [directories]   (MORVA_BENCH_DIR: where, default the temporary
//                                 directory; a memory file system such as
//                                 /dev/shm deletes the tree much faster;
//                                 MORVA_BENCH_ROUNDS: rounds, default 7;
//                                 MORVA_BENCH_KEEP: keep the smaller tree for
//                                 the next run, and use one kept)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "acad/acad_dirs.h"
#include "acad/drive_search.h"
#include "dos/directory_reader.h"
#include "dos/directory_search.h"
#include "installer/main_flow.h"
#include "program/program.h"
#include "support/process_cost.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 7;
constexpr int kFanOut = 10;
constexpr int kMillion = 1000000;
// Above this many directories the host calls are not counted: strace would
// take longer than all the rounds.
constexpr int kMostTraced = 100000;

// A drive as a DOS machine's disk holds it: upper-case names, directories
// ten wide and five deep, three files in each; one AutoCAD directory with
// its two files.
int MakeTree(const fs::path& root, int directories) {
  fs::create_directories(root);
  int made = 0;
  std::vector<fs::path> level = {root};
  while (made < directories) {
    std::vector<fs::path> next;
    for (const fs::path& parent : level) {
      for (int i = 0; i < kFanOut && made < directories; ++i, ++made) {
        const fs::path dir = parent / ("DIR" + std::to_string(i));
        fs::create_directory(dir);
        for (const char* name : {"PLAN.DWG", "PLAN.BAK", "NOTES.TXT"}) std::ofstream(dir / name) << "x";
        next.push_back(dir);
      }
    }
    level = std::move(next);
  }
  fs::create_directory(root / "ACAD");
  std::ofstream(root / "ACAD" / "ACAD.LSP") << "(princ)";
  std::ofstream(root / "ACAD" / "ACAD.PGP") << ";";
  return made + 1;
}

// The million: ten directories of a hundred directories of a thousand
// directories, a drawing in each.
int MakeMillionTree(const fs::path& root) {
  int made = 0;
  for (int top = 0; top < 10; ++top)
    for (int middle = 0; middle < 100; ++middle) {
      const fs::path parent = root / ("TOP" + std::to_string(top)) / ("MID" + std::to_string(middle));
      fs::create_directories(parent);
      made += middle == 0 ? 2 : 1;
      for (int leaf = 0; leaf < 1000; ++leaf, ++made) {
        const fs::path dir = parent / ("DIR" + std::to_string(leaf));
        fs::create_directory(dir);
        std::ofstream(dir / "PLAN.DWG") << "x";
      }
    }
  fs::create_directory(root / "ACAD");
  std::ofstream(root / "ACAD" / "ACAD.LSP") << "(princ)";
  std::ofstream(root / "ACAD" / "ACAD.PGP") << ";";
  return made + 1;
}

// Runs a command, its output going nowhere; gives its exit code.
int RunCommand(const std::vector<std::string>& arguments) { return RunMeasured(arguments).code; }

std::vector<std::string> FindCommand(const fs::path& drive) {
  return {"find", drive.string(), "(", "-name", "ACAD.LSP", "-o", "-name", "ACAD.PGP", "-o",
          "-name", "MORVA.LSP", ")"};
}

// fd's two threads, every file looked at (hidden ones and those an ignore
// file names too), for the same three names.
std::vector<std::string> FdCommand(const fs::path& drive) {
  return {"fdfind", "-j2", "-u", "-s", "^(ACAD\\.LSP|ACAD\\.PGP|MORVA\\.LSP)$", drive.string()};
}

// The listing floor on as many threads as the search; bare, with no
// question of a directory but its listing.
std::vector<std::string> FloorCommand(const fs::path& drive, bool bare) {
  const fs::path floor = fs::read_symlink("/proc/self/exe").parent_path() / "listing_floor";
  std::vector<std::string> command = {floor.string()};
  if (bare) command.push_back("--bare");
  command.push_back(drive.string());
  command.push_back(std::to_string(dos::SearchThreads()));
  return command;
}

// The search as the installer runs it, headless; the screen it would print
// at the end goes nowhere. Gives the host directory reads it made, and
// whether it found the AutoCAD directory.
std::size_t SearchDriveC(const fs::path& drive, bool& found) {
  setenv("MORVA_DRIVES", ("C=" + drive.string() + ",fixed").c_str(), 1);
  std::fflush(stdout);
  const int savedOut = dup(STDOUT_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  std::size_t reads = 0;
  RunProgram("morvain", "morvain", [&] {
    StartInstaller();
    const std::size_t before = dos::HostDirectoryReads();
    SearchAcadFiles();
    reads = dos::HostDirectoryReads() - before;
  });
  dup2(savedOut, STDOUT_FILENO);
  close(savedOut);
  close(null);
  found = AcadDirs.AcadLspDirs == AcadDirList{"C:\\ACAD"};
  return reads;
}

// The system calls a command makes, as strace counts them; -1 without strace.
long long HostCalls(const std::vector<std::string>& command, const fs::path& scratch) {
  if (RunCommand({"strace", "-V"}) != 0) return -1;
  const fs::path summary = scratch / "strace.txt";
  std::vector<std::string> traced = {"strace", "-f", "-c", "-o", summary.string()};
  traced.insert(traced.end(), command.begin(), command.end());
  RunCommand(traced);
  std::ifstream in(summary);
  long long total = -1;
  for (std::string line; std::getline(in, line);) {
    if (line.find(" total") == std::string::npos) continue;
    // "100.00    0.003210           0     30167        22 total"
    double percent, seconds;
    long long usecs, calls;
    if (std::sscanf(line.c_str(), "%lf %lf %lld %lld", &percent, &seconds, &usecs, &calls) == 4)
      total = calls;
  }
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("MORVA_SCREEN", "headless", 1);
  setenv("MORVA_KEYS", "", 1);
  unsetenv("MORVA_KEYS_FILE");

  // The search alone, in a process of its own: it says what it read and
  // whether it found the AutoCAD directory.
  if (argc == 3 && std::string(argv[1]) == "--search-only") {
    bool found = false;
    const std::size_t reads = SearchDriveC(argv[2], found);
    std::printf("%zu %d\n", reads, found ? 1 : 0);
    return found ? 0 : 1;
  }
  const int wanted = argc > 1 ? std::atoi(argv[1]) : 100000;
  const bool million = wanted == kMillion;
  const char* place = std::getenv("MORVA_BENCH_DIR");
  // MORVA_BENCH_KEEP keeps the tree (and its scratch directory) in place
  // for the next run, which finds it there and measures at once: a disk
  // takes minutes to make and delete it. The million is always kept.
  const bool keep = million || std::getenv("MORVA_BENCH_KEEP") != nullptr;
  const fs::path scratch = (place ? fs::path(place) : fs::temp_directory_path()) /
                           (keep ? "morva-search-bench-" + std::to_string(wanted)
                                 : "morva-search-bench-" + std::to_string(getpid()));
  const fs::path c = scratch / "c";
  const fs::path countFile = scratch / "directories";
  int directories = 0;
  if (keep && fs::is_directory(c / "ACAD") && (std::ifstream(countFile) >> directories)) {
    std::printf("Using the %d directories kept in %s\n", directories, c.c_str());
  } else {
    fs::remove_all(scratch);
    std::printf("Making %d directories in %s ...\n", wanted, c.c_str());
    std::fflush(stdout);
    // Made by a process of its own: a process this one starts begins with
    // its pages, which would count in every command's peak memory.
    const pid_t maker = fork();
    if (maker == 0) {
      fs::create_directories(c);
      std::ofstream(countFile) << (million ? MakeMillionTree(c) : MakeTree(c, wanted)) << "\n";
      _exit(0);
    }
    int status = 0;
    if (maker < 0 || waitpid(maker, &status, 0) != maker || status != 0 ||
        !(std::ifstream(countFile) >> directories)) {
      std::printf("The tree could not be made.\n");
      return 1;
    }
    // The layer trusts a directory listing only when the directory had not
    // changed within two seconds of reading it, as on any drive that is not
    // being written; so does an AutoCAD drive.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    if (keep) std::printf("The tree stays in %s for the next run (remove it by hand).\n", scratch.c_str());
  }

  const bool haveFd = RunCommand({"fdfind", "--version"}) == 0;
  if (!haveFd) std::printf("fdfind is not installed (Debian's fd-find): fd is left out.\n");
  const char* roundsText = std::getenv("MORVA_BENCH_ROUNDS");
  const int rounds = roundsText ? std::max(1, std::atoi(roundsText)) : kRounds;
  // Every command in turn each round, the search last; fd only where it
  // is installed.
  struct Contender {
    Contender(const char* label, std::vector<std::string> command) : label(label), command(std::move(command)) {}
    const char* label;
    std::vector<std::string> command;
    std::vector<double> seconds, megabytes;
    ProcessCost Run() {
      const ProcessCost cost = RunMeasured(command);
      seconds.push_back(cost.seconds);
      megabytes.push_back(cost.megabytes);
      return cost;
    }
  };
  std::vector<Contender> peers = {{"find (3 names)", FindCommand(c)}};
  if (haveFd) peers.emplace_back("fdfind -j2 (3 names)", FdCommand(c));
  const std::size_t firstFloor = peers.size();
  peers.emplace_back("listing floor", FloorCommand(c, false));
  peers.emplace_back("listing floor, bare", FloorCommand(c, true));
  Contender search("SearchAcadFiles", {fs::read_symlink("/proc/self/exe").string(), "--search-only", c.string()});
  bool found = true;
  for (int round = 0; round < rounds; ++round) {
    for (Contender& peer : peers) peer.Run();
    found = search.Run().code == 0 && found;
  }
  if (!found) std::printf("The search did not find C:\\ACAD\\ACAD.LSP!\n");

  const bool traced = directories <= kMostTraced + 1;
  std::printf("%-28s %10s %12s %14s\n", "", "median s", "peak MB", "calls/dir");
  auto print = [&](const Contender& one) {
    const long long calls = traced ? HostCalls(one.command, scratch) : -1;
    std::printf("%-28s %10.3f %12.1f %14.1f\n", one.label, Median(one.seconds), Median(one.megabytes),
                calls < 0 ? -1.0 : double(calls) / directories);
  };
  for (const Contender& peer : peers) print(peer);
  print(search);
  // The median of the per-round ratios of one's time to another's.
  auto ratio = [&](const Contender& one, const Contender& other) {
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) ratios.push_back(one.seconds[round] / other.seconds[round]);
    return Median(ratios);
  };
  std::printf("median ratios (%d rounds):\n", rounds);
  for (const Contender& peer : peers) std::printf("  search/%s: %.2f\n", peer.label, ratio(search, peer));
  if (haveFd) {
    const Contender& fd = peers[1];
    std::printf("  peak memory search/fd: %.2f\n", Median(search.megabytes) / Median(fd.megabytes));
    for (std::size_t floor = firstFloor; floor < peers.size(); ++floor)
      std::printf("  %s/fd: %.2f\n", peers[floor].label, ratio(peers[floor], fd));
  }
  bool foundOnce = false;
  const std::size_t reads = SearchDriveC(c, foundOnce);
  std::printf("search threads: %d; snapshots read per directory: %.2f (%d directories)\n",
              dos::SearchThreads(), double(reads) / directories, directories);
  std::printf("(calls/dir counts every system call, start-up included; -1 without strace or above %d "
              "directories)\n",
              kMostTraced);
  if (!keep) fs::remove_all(scratch);
  return 0;
}
