// Ctrl-C at every key that a whole run of the installer reads, one run for
// each: the abort message, exit code 0, the start directory current again,
// and every file of the user's as it was before the run or as the run made
// it, with no temporary file left.
#include <gtest/gtest.h>

#include "console/key_script.h"
#include "support/disk_fault_sweep.h"
#include "support/installer_run.h"
#include "support/sample_world.h"

namespace {

// The keys that a run read, each in script notation, from its recording.
std::vector<std::string> RecordedKeys(const fs::path& recording) {
  std::vector<std::string> keys;
  for (const crt::ScriptStep& step : crt::ParseKeyScript(ScratchTree::ReadHost(recording)))
    keys.push_back(crt::KeyNotation(step.key));
  return keys;
}

struct BrokenRun {
  std::function<void(InstallerTree&)> makeWorld;
  std::string keys;      // a complete run
  std::string startDir;  // the host directory it starts in
  std::string sourceDir; // the same as DOS sees it
  OtherWholeStates others;
};

// Runs the run once as its keys give it, recording the keys it reads, and
// then once with Ctrl-C in place of each of them. Gives the number of runs
// broken off.
std::size_t BreakAtEveryKey(const BrokenRun& broken) {
  WorldsInMemory inMemory;
  TreeFiles before, complete;
  std::vector<std::string> keys;
  {
    InstallerTree tree;
    broken.makeWorld(tree);
    before = FilesBelow(tree.Root());
    const fs::path recording = tree.Path("keys.record");
    tree.SetEnv("MORVA_KEYS_RECORD", recording.string());
    const InstallerRun run = RunWholeInstaller(tree, broken.keys, broken.startDir);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    keys = RecordedKeys(recording);
    fs::remove(recording);
    complete = FilesBelow(tree.Root());
  }
  std::string typed;
  for (const std::string& key : keys) {
    SCOPED_TRACE("Ctrl-C after " + typed);
    InstallerTree tree;
    broken.makeWorld(tree);
    const InstallerRun run = RunWholeInstaller(tree, typed + "<Ctrl-C>", broken.startDir);
    EXPECT_EQ(run.exitCode, kExitBreak) << run.errors;
    EXPECT_EQ(InstallerRun::Row(1), "^C");
    EXPECT_EQ(InstallerRun::Row(2), "MORVA installation aborted.");
    EXPECT_TRUE(CurrentDirectoryIs(broken.sourceDir));
    EXPECT_TRUE(FilesCameThroughWhole(before, complete, FilesBelow(tree.Root()), broken.others));
    typed += key;
  }
  return keys.size();
}

TEST(BreakRun, FirstInstallationOfTheSampleWorld) {
  // MORVA.LSP stands copied while the questions are asked.
  const std::size_t runs = BreakAtEveryKey(
      {[](InstallerTree& tree) {
         MakeSampleWorld(tree);
         tree.SetEnv("MORVA_LPT1", "/dev/null");
       },
       kFirstInstallationKeys, "a", "A:\\",
       {{"c/MORVA/MORVA.LSP", {ScratchTree::ReadHost(kExamples / "distribution" / "MORVA.LSP")}}}});
  std::cout << "[ break points ] morvain first Installation: " << runs << " keys\n";
}

TEST(BreakRun, Configuration) {
  const std::size_t runs = BreakAtEveryKey(
      {[](InstallerTree& tree) {
         MakeConfiguredWorld(tree);
         tree.SetEnv("MORVA_LPT1", "/dev/null");
       },
       kConfigurationKeys, "c/MORVA", "C:\\MORVA", {{"c/MORVA/MORVALSP.OLD", {std::nullopt}}}});
  std::cout << "[ break points ] morvain Configuration: " << runs << " keys\n";
}

}  // namespace
