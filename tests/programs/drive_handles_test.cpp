// The promise that nothing outside a drive is touched and no file is lost,
// held against the attacks a shared machine allows: a drive's directory
// swapped for a link out of the drive while Installations run, a printer
// file that is a link out, and two Installations started together.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "dialogue/dialogue.h"
#include "drives/drive_lock.h"
#include "support/process_run.h"
#include "support/program_run.h"
#include "support/sample_world.h"

namespace {

const std::string kMorvain = MORVA_BINARY_DIR "/src/installer/morvain";
const std::string kMorvadic = MORVA_BINARY_DIR "/tools/morvadic/morvadic";

// Every file below a folder with its contents, links as their targets.
std::map<std::string, std::string> Contents(const fs::path& root) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(entry.path(), root).string();
    if (entry.is_symlink()) contents[name] = "-> " + fs::read_symlink(entry.path()).string();
    else if (entry.is_regular_file()) contents[name] = ScratchTree::ReadHost(entry.path());
    else contents[name] = "(folder)";
  }
  return contents;
}

// Both ways of reaching the host: the kernel's (openat2, unnamed files) and
// the portable walk.
class DriveHandles : public ::testing::TestWithParam<bool> {
 protected:
  ProcessEnvironment HostCalls() const {
    return {{"MORVA_HOST_CALLS", GetParam() ? std::optional<std::string>("portable") : std::nullopt}};
  }
};

INSTANTIATE_TEST_SUITE_P(HostCalls, DriveHandles, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Portable" : "Kernel"; });

// Another process exchanges a directory of the drive with a link to a
// folder outside every drive, over and over, while whole Installations run
// into C:\MORVA: whichever of the two stands under the name when the
// installer looks, nothing outside the drives is made or changed.
TEST_P(DriveHandles, ADirectorySwappedForALinkOutOfTheDriveLeadsNoCallOutside) {
  for (const std::string swapped : {"c/MORVA", "c/ACAD"}) {
    SCOPED_TRACE(swapped);
    DriveTree tree;
    MakeConfiguredWorld(tree);
    tree.Write("outside/ACAD.PGP", "outside\r\n");
    tree.Write("outside/ACAD.LSP", "(princ)\r\n");
    tree.Write("outside/MORVA.LSP", "(princ)\r\n");
    const auto before = Contents(tree.Path("outside"));
    const fs::path name = tree.Path(swapped), link = tree.Path(swapped + ".LNK");
    fs::create_directory_symlink(tree.Path("outside"), link);

    std::atomic<bool> stop = false;
    std::thread swapper([&] {
      // Now and then rather than all the time, so that the runs meet the
      // directory and the link at every step of theirs, and some complete.
      while (!stop) {
        renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE);
        std::this_thread::sleep_for(std::chrono::microseconds(500 + rand() % 3000));
      }
    });
    ProcessEnvironment env = HostCalls();
    env["MORVA_KEYS"] = kNextInstallationKeys;
    for (int run = 0; run < 20; ++run) RunProcess(tree, kMorvain, {}, env, "", tree.Path("a"));
    stop = true;
    swapper.join();

    EXPECT_EQ(Contents(tree.Path("outside")), before);
    // No hidden file of the layer is left in the folder of either name.
    for (const auto& [file, contents] : Contents(tree.Path("c")))
      EXPECT_EQ(fs::path(file).filename().string().rfind(".morva-", 0), std::string::npos) << file;
  }
}

// The printer's default file in the start directory, as a link: one out of
// the drive (to a file there, or to none) is a printer the installer cannot
// write, and nothing outside is written or made; one inside the drive is
// followed.
TEST_P(DriveHandles, APrinterFileThatIsALinkOutOfTheDriveIsAPrinterError) {
  struct PrinterCase {
    const char* what;
    std::string target;  // from C:\MORVA, where the Configuration starts
    int code;
  };
  const PrinterCase cases[] = {
      {"a link to a file outside", "../../outside/PRINTED.TXT", kExitPrinterError},
      {"a dangling link to a file outside", "../../outside/NEW.TXT", kExitPrinterError},
      {"a link to a file of the drive", "RECORD.TXT", 0},
  };
  for (const PrinterCase& c : cases) {
    SCOPED_TRACE(c.what);
    DriveTree tree;
    MakeConfiguredWorld(tree);
    tree.Write("outside/PRINTED.TXT", "earlier\r\n");
    tree.Write("c/MORVA/RECORD.TXT", "");
    fs::create_symlink(c.target, tree.Path("c/MORVA/LPT1.PRN"));
    ProcessEnvironment env = HostCalls();
    env["MORVA_KEYS"] = kConfigurationKeys;
    const ProcessRun run = RunProcess(tree, kMorvain, {}, env, "", tree.Path("c/MORVA"));
    EXPECT_EQ(run.code, c.code) << run.out << run.err;
    EXPECT_EQ(run.out.find(" Aborted, printer error.") != std::string::npos, c.code != 0) << run.out;
    EXPECT_EQ(Contents(tree.Path("outside")), (std::map<std::string, std::string>{{"PRINTED.TXT", "earlier\r\n"}}));
    EXPECT_TRUE(fs::is_symlink(tree.Path("c/MORVA/LPT1.PRN")));
    EXPECT_EQ(tree.Read("c/MORVA/RECORD.TXT").find("MORVA Directory: C:\\MORVA") != std::string::npos, c.code == 0);
  }
}

// Two re-installations into the same C:\MORVA started together, many times:
// one takes the drives and completes, the other says who holds them and
// gives up; the user's words are in the dictionary every time.
TEST(DrivesInUse, TwoInstallationsAtOnceNeverLoseTheUsersWords) {
  DriveTree tree;
  MakeConfiguredWorld(tree);
  const std::string dictionary = tree.Path("c/MORVA/MORVA.DIC").string();
  fs::remove(dictionary);
  ASSERT_EQ(RunProcess(tree, kMorvadic, {"new", dictionary}).code, 0);
  ASSERT_EQ(RunProcess(tree, kMorvadic, {"add", dictionary, "DOG"}).code, 0);
  ASSERT_EQ(RunProcess(tree, kMorvadic, {"close", dictionary}).code, 0);
  ASSERT_EQ(RunProcess(tree, kMorvadic, {"add", dictionary, "LAYER"}).code, 0);

  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    std::vector<ProcessRun> runs(2);
    std::vector<std::thread> starts;
    for (int k = 0; k < 2; ++k) {
      starts.emplace_back([&, k] {
        ScratchTree own;  // each run's standard streams in a folder of its own
        runs[k] = RunProcess(own, kMorvain, {}, {{"MORVA_KEYS", kNextInstallationKeys}}, "", tree.Path("a"));
      });
    }
    for (std::thread& start : starts) start.join();
    int completed = 0;
    for (const ProcessRun& run : runs) {
      if (run.code == 0) {
        ++completed;
        EXPECT_NE(run.out.find(kInstallationCompleted), std::string::npos) << run.out;
      } else {
        EXPECT_EQ(run.code, drives::kExitDrivesInUse) << run.out << run.err;
        EXPECT_NE(run.err.find("morvain: drive "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("is in use by morvain (process "), std::string::npos) << run.err;
      }
    }
    EXPECT_GE(completed, 1);
    const bool inDictionary = RunProcess(tree, kMorvadic, {"check", dictionary, "LAYER"}).code == 0;
    const bool inWordList = tree.Read("c/MORVA/MORVA.WRD").find("LAYER") != std::string::npos;
    EXPECT_TRUE(inDictionary || inWordList);
  }
}

}  // namespace
