// Taking runs of the installer back: each kind of run, several runs one
// after another, a file changed since, drives mapped elsewhere, runs cut
// short by a full disk, and undos that meet a full or failing disk
// themselves.
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

#include "support/disk_fault_sweep.h"
#include "support/installer_run.h"
#include "support/sample_runs.h"
#include "support/tree_state.h"
#include "support/undo_run.h"

namespace {

TEST(Undo, EachKindOfRunIsTakenBackWhole) {
  for (const SampleRun& kind : kSampleRuns) {
    SCOPED_TRACE(kind.name);
    InstallerTree tree;
    PrintOutsideTheDrives(tree);
    kind.makeWorld(tree);
    const TreeState before = DrivesOf(tree);
    const InstallerRun installed = RunWholeInstaller(tree, kind.keys, kind.startDir);
    ASSERT_EQ(installed.exitCode, 0) << installed.errors;
    ASSERT_FALSE(SameTree(before, DrivesOf(tree)));
    const ProgramRun undo = RunUndo(tree, "morvain");
    EXPECT_EQ(undo.exitCode, 0) << undo.errors;
    EXPECT_NE(undo.output.find("morvain: took back the run of "), std::string::npos) << undo.output;
    EXPECT_TRUE(SameTree(before, DrivesOf(tree)));
  }
}

TEST(Undo, ThreeRunsAreTakenBackOneAtATime) {
  InstallerTree tree;
  PrintOutsideTheDrives(tree);
  MakeSampleWorld(tree);
  std::vector<TreeState> states = {DrivesOf(tree)};
  ASSERT_EQ(RunWholeInstaller(tree, kFirstInstallationKeys).exitCode, 0);
  states.push_back(DrivesOf(tree));
  ASSERT_EQ(RunWholeInstaller(tree, kNextInstallationKeys).exitCode, 0);
  states.push_back(DrivesOf(tree));
  ASSERT_EQ(RunWholeInstaller(tree, kConfigurationKeys, "c/MORVA").exitCode, 0);
  for (int run = 2; run >= 0; --run) {
    SCOPED_TRACE("undo of run " + std::to_string(run + 1));
    const ProgramRun undo = RunUndo(tree, "morvain");
    ASSERT_EQ(undo.exitCode, 0) << undo.errors;
    EXPECT_TRUE(SameTree(states[run], DrivesOf(tree)));
  }
  const ProgramRun none = RunUndo(tree, "morvain");
  EXPECT_EQ(none.exitCode, kExitNothingToUndo);
  EXPECT_EQ(none.errors, "morvain: no run of morvain on these drives to take back\n");
  EXPECT_TRUE(SameTree(states[0], DrivesOf(tree)));
}

TEST(Undo, AFileChangedSinceTheRunStopsItAndNamesTheFile) {
  InstallerTree tree;
  MakeSampleWorld(tree);
  const TreeState before = DrivesOf(tree);
  ASSERT_EQ(RunWholeInstaller(tree, kFirstInstallationKeys).exitCode, 0);
  const std::string settings = tree.Read("c/MORVA/MORVA.CFG");
  const auto settingsTime = fs::last_write_time(tree.Path("c/MORVA/MORVA.CFG"));
  tree.Write("c/MORVA/MORVA.CFG", settings + "/X\r\n");
  const TreeState changed = DrivesOf(tree);
  const ProgramRun undo = RunUndo(tree, "morvain");
  EXPECT_EQ(undo.exitCode, kExitUndoRefused);
  EXPECT_NE(undo.errors.find("morvain: nothing was taken back: C:\\MORVA\\MORVA.CFG has changed since that run"),
            std::string::npos)
      << undo.errors;
  EXPECT_TRUE(SameTree(changed, DrivesOf(tree)));

  // A file the user put into a directory the run made stops it as well.
  tree.Write("c/MORVA/MORVA.CFG", settings);
  fs::last_write_time(tree.Path("c/MORVA/MORVA.CFG"), settingsTime);
  tree.Write("c/MORVA/NOTES.TXT", "mine\r\n");
  const TreeState added = DrivesOf(tree);
  const ProgramRun again = RunUndo(tree, "morvain");
  EXPECT_EQ(again.exitCode, kExitUndoRefused);
  EXPECT_NE(again.errors.find("C:\\MORVA holds NOTES.TXT, which that run did not make"), std::string::npos)
      << again.errors;
  EXPECT_TRUE(SameTree(added, DrivesOf(tree)));

  // Once the files are as the run left them, the run is taken back.
  fs::remove(tree.Path("c/MORVA/NOTES.TXT"));
  EXPECT_EQ(RunUndo(tree, "morvain").exitCode, 0);
  EXPECT_TRUE(SameTree(before, DrivesOf(tree)));
}

TEST(Undo, OnlyARunOnTheseDrivesIsTakenBack) {
  InstallerTree tree;
  MakeSampleWorld(tree);
  ASSERT_EQ(RunWholeInstaller(tree, kFirstInstallationKeys).exitCode, 0);
  const TreeState installed = DrivesOf(tree);
  tree.SetEnv("MORVA_DRIVES", "A=" + tree.Path("a").string() + ";C=" + tree.Path("d").string());
  EXPECT_EQ(RunUndo(tree, "morvain").exitCode, kExitNothingToUndo);
  EXPECT_EQ(RunUndo(tree, "morvacfg").exitCode, kExitNothingToUndo);
  EXPECT_TRUE(SameTree(installed, DrivesOf(tree)));
}

// A world of the sweeps below: the sample world, and the state of its
// drives before the run.
struct SweptWorld {
  std::optional<InstallerTree> tree;
  TreeState before;

  void Make(const std::function<void(InstallerTree&)>& makeWorld) {
    tree.reset();
    tree.emplace();
    PrintOutsideTheDrives(*tree);
    makeWorld(*tree);
    before = DrivesOf(*tree);
  }
};

TEST(Undo, ARunCutShortByAFullDiskIsTakenBackWhole) {
  SweptWorld world;
  const long calls = SweepDiskFaults(ENOSPC, {
      [&] { world.Make(kSampleRuns[1].makeWorld); },
      [&] { RunWholeInstaller(*world.tree, kNextInstallationKeys); },
      [&](const DiskFault& fault) {
        SCOPED_TRACE(fault.Describe());
        const ProgramRun undo = RunUndo(*world.tree, "morvain");
        EXPECT_EQ(undo.exitCode, 0) << undo.errors;
        EXPECT_TRUE(SameTree(world.before, DrivesOf(*world.tree)));
      },
  });
  EXPECT_GT(calls, 20);
}

TEST(Undo, AnUndoThatMeetsAFailingDiskFinishesOrChangesNothing) {
  for (const int hostError : {ENOSPC, EIO}) {
    SCOPED_TRACE(strerrorname_np(hostError));
    SweptWorld world;
    TreeState installed;
    const long calls = SweepDiskFaults(hostError, {
        [&] {
          world.Make(kSampleRuns[1].makeWorld);
          ASSERT_EQ(RunWholeInstaller(*world.tree, kNextInstallationKeys).exitCode, 0);
          installed = DrivesOf(*world.tree);
        },
        [&] { RunUndo(*world.tree, "morvain"); },
        [&](const DiskFault& fault) {
          SCOPED_TRACE(fault.Describe());
          const TreeState now = DrivesOf(*world.tree);
          if (SameTree(installed, now)) {
            // Nothing was changed, and the run can still be taken back.
            EXPECT_NE(fault.call, 0);
            const ProgramRun again = RunUndo(*world.tree, "morvain");
            EXPECT_EQ(again.exitCode, 0) << again.errors;
          }
          EXPECT_TRUE(SameTree(world.before, DrivesOf(*world.tree)));
        },
    });
    EXPECT_GT(calls, 20);
  }
}

}  // namespace
