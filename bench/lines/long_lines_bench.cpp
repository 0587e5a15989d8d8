// Benchmark: the programs on files the user gives them that are one long
// line, each run as a process of its own: the time and the peak memory of
// an Installation whose ACAD.LSP is 1 GB without a line end (all NUL bytes,
// as a damaged file is), of the start of morvain on an emulator's
// configuration with a line of 100 MB, and of a colour save of morvacfg
// whose MORVA.CFG holds a line of 100 MB. Every reader holds a line a piece
// at a time, so memory stays the same whatever the file's shape.
//
//   long_lines_bench   (MORVA_BENCH_DIR: where the files are made, default
//                       the temporary directory; they are removed after)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/process_cost.h"

namespace fs = std::filesystem;

namespace {

const fs::path kExamples = fs::path(MORVA_SOURCE_DIR) / "examples";

// Writes count bytes of one kind, after a start, in large writes.
void WriteLong(const fs::path& path, const std::string& start, char fill, std::uintmax_t count,
               const std::string& end = "") {
  std::ofstream out(path, std::ios::binary);
  out << start;
  const std::string block(1 << 20, fill);
  for (std::uintmax_t left = count; left > 0;) {
    const std::uintmax_t now = std::min<std::uintmax_t>(left, block.size());
    out.write(block.data(), static_cast<std::streamsize>(now));
    left -= now;
  }
  out << end;
}

void Report(const char* what, const ProcessCost& cost) {
  std::printf("%-58s %8.2f %10.1f %6d\n", what, cost.seconds, cost.megabytes, cost.code);
}

}  // namespace

int main() {
  const char* place = std::getenv("MORVA_BENCH_DIR");
  const fs::path world = (place ? fs::path(place) : fs::temp_directory_path()) /
                         ("morva-lines-bench-" + std::to_string(getpid()));
  fs::create_directories(world / "c" / "ACAD");
  fs::copy(kExamples / "distribution", world / "distribution");
  fs::copy_file(kExamples / "drive-c" / "ACAD" / "ACAD.PGP", world / "c" / "ACAD" / "ACAD.PGP");
  std::printf("Files in %s\n%-58s %8s %10s %6s\n", world.c_str(), "", "s", "peak MB", "exit");
  std::fflush(stdout);
  const std::string drives =
      "A=" + (world / "distribution").string() + ",floppy1440;C=" + (world / "c").string() + ",fixed";
  const std::pair<std::string, std::string> headless = {"MORVA_SCREEN", "headless"},
                                            state = {"XDG_STATE_HOME", (world / "state").string()};

  WriteLong(world / "c" / "ACAD" / "ACAD.LSP", "", '\0', std::uintmax_t{1} << 30);
  Report("Installation, ACAD.LSP of 1 GB without a line end",
         RunMeasured({MORVAIN}, {{"MORVA_DRIVES", drives}, {"MORVA_KEYS_FILE", (kExamples / "install-into-c-morva.keys").string()}, headless, state},
                     (world / "distribution").string()));
  fs::remove_all(world / "c");
  fs::remove_all(world / "state");
  fs::create_directories(world / "c" / "MORVA");

  WriteLong(world / "dosbox.conf",
            "[autoexec]\nmount a " + (world / "distribution").string() + " -t floppy\nmount c " +
                (world / "c").string() + "\nrem ",
            'x', std::uintmax_t{100} << 20, "\n");
  Report("morvain --drives, a configuration line of 100 MB",
         RunMeasured({MORVAIN, "--drives"}, {{"MORVA_DOSBOX_CONF", (world / "dosbox.conf").string()}},
                     (world / "distribution").string()));

  std::ofstream(world / "c" / "MORVA" / "MORVA.EXE") << "";
  WriteLong(world / "c" / "MORVA" / "MORVA.CFG", "/E72\r\nrem ", 'x', std::uintmax_t{100} << 20, "\r\n/C0107\r\n");
  Report("morvacfg save, a MORVA.CFG line of 100 MB",
         RunMeasured({MORVACFG}, {{"MORVA_DRIVES", drives}, {"MORVA_KEYS", "<F10>"}, headless, state},
                     (world / "c" / "MORVA").string()));
  fs::remove_all(world);
  return 0;
}
