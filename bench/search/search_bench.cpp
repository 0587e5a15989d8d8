// Benchmark: the installer's drive search over a generated drive C: of
// 100,000 directories with three files each, side by side with find(1) and
// fd (fdfind -j2, two threads) looking for the same three names. The three
// run in turn, round after round; it reports each one's median time, the
// median of the per-round ratios of the search to each tool, and (where
// strace is installed) the host calls per directory that each makes.
// The search uses as many threads as the CPUs it may run on allow (two
// here); run the benchmark under "taskset -c 0" for the search on one.
//
//   search_bench [directories]   (MORVA_BENCH_DIR: where, default the temporary
//                                 directory; a memory file system such as
//                                 /dev/shm deletes the tree much faster;
//                                 MORVA_BENCH_ROUNDS: rounds, default 7;
//                                 MORVA_BENCH_KEEP: keep the tree for the
//                                 next run, and use one kept)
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
#include <thread>
#include <vector>

#include "acad/acad_dirs.h"
#include "acad/drive_search.h"
#include "dos/directory_reader.h"
#include "dos/directory_search.h"
#include "installer/main_flow.h"
#include "program/program.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 7;
constexpr int kFanOut = 10;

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

double Seconds(const std::function<void()>& action) {
  const auto start = std::chrono::steady_clock::now();
  action();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int RunCommand(const std::vector<std::string>& arguments) {
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> FindCommand(const fs::path& drive) {
  return {"find", drive.string(), "(", "-name", "ACAD.LSP", "-o", "-name", "ACAD.PGP", "-o",
          "-name", "MORVA.LSP", ")"};
}

// fd's two threads, every file looked at (hidden ones and those an ignore
// file names too), for the same three names.
std::vector<std::string> FdCommand(const fs::path& drive) {
  return {"fdfind", "-j2", "-u", "-s", "^(ACAD\\.LSP|ACAD\\.PGP|MORVA\\.LSP)$", drive.string()};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The search as the installer runs it, headless; the screen it would print
// at the end goes nowhere. Gives the host directory reads it made.
std::size_t SearchDriveC(const fs::path& drive) {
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

  if (argc == 3 && std::string(argv[1]) == "--search-only") {
    SearchDriveC(argv[2]);
    return 0;
  }
  const int wanted = argc > 1 ? std::atoi(argv[1]) : 100000;
  const char* place = std::getenv("MORVA_BENCH_DIR");
  // MORVA_BENCH_KEEP keeps the tree (and its scratch directory) in place
  // for the next run, which finds it there and measures at once: a disk
  // takes minutes to make and delete it.
  const bool keep = std::getenv("MORVA_BENCH_KEEP") != nullptr;
  const fs::path scratch = (place ? fs::path(place) : fs::temp_directory_path()) /
                           (keep ? "morva-search-bench-" + std::to_string(wanted)
                                 : "morva-search-bench-" + std::to_string(getpid()));
  const fs::path c = scratch / "c";
  int directories = 0;
  if (keep && fs::is_directory(c / "ACAD")) {
    directories = wanted + 1;
    std::printf("Using the %d directories kept in %s\n", wanted, c.c_str());
  } else {
    std::printf("Making %d directories with three files each in %s ...\n", wanted, c.c_str());
    directories = MakeTree(c, wanted);
    // The layer trusts a directory listing only when the directory had not
    // changed within two seconds of reading it, as on any drive that is not
    // being written; so does an AutoCAD drive.
    std::this_thread::sleep_for(std::chrono::seconds(3));
  }

  const bool haveFd = RunCommand({"fdfind", "--version"}) == 0;
  if (!haveFd) std::printf("fdfind is not installed (Debian's fd-find): fd is left out.\n");
  const char* roundsText = std::getenv("MORVA_BENCH_ROUNDS");
  const int rounds = roundsText ? std::max(1, std::atoi(roundsText)) : kRounds;
  std::vector<double> findTimes, fdTimes, searchTimes, toFind, toFd;
  std::size_t reads = 0;
  bool found = false;
  for (int round = 0; round < rounds; ++round) {
    const double find = Seconds([&] { RunCommand(FindCommand(c)); });
    const double fd = haveFd ? Seconds([&] { RunCommand(FdCommand(c)); }) : 0;
    const double search = Seconds([&] { reads = SearchDriveC(c); });
    found = AcadDirs.AcadLspDirs == AcadDirList{"C:\\ACAD"};
    findTimes.push_back(find);
    fdTimes.push_back(fd);
    searchTimes.push_back(search);
    toFind.push_back(search / find);
    if (haveFd) toFd.push_back(search / fd);
  }
  if (!found) std::printf("The search did not find C:\\ACAD\\ACAD.LSP!\n");

  std::printf("%-28s %10s %14s\n", "", "median s", "calls/dir");
  auto perDirectory = [&](long long calls) { return calls < 0 ? -1.0 : double(calls) / directories; };
  std::printf("%-28s %10.3f %14.1f\n", "find (3 names)", Median(findTimes),
              perDirectory(HostCalls(FindCommand(c), scratch)));
  if (haveFd)
    std::printf("%-28s %10.3f %14.1f\n", "fdfind -j2 (3 names)", Median(fdTimes),
                perDirectory(HostCalls(FdCommand(c), scratch)));
  const long long searchCalls =
      HostCalls({fs::read_symlink("/proc/self/exe").string(), "--search-only", c.string()}, scratch);
  std::printf("%-28s %10.3f %14.1f\n", "SearchAcadFiles", Median(searchTimes), perDirectory(searchCalls));
  std::printf("median ratio search/find: %.2f", Median(toFind));
  if (haveFd) std::printf("; search/fd: %.2f", Median(toFd));
  std::printf(" (%d rounds)\n", rounds);
  std::printf("search threads: %d; snapshots read per directory: %.2f (%d directories)\n",
              dos::SearchThreads(), double(reads) / directories, directories);
  std::printf("(calls/dir counts every system call, start-up included; -1 without strace)\n");
  if (!keep) fs::remove_all(scratch);
  return 0;
}
