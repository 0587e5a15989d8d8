// Taking runs of the installer back: each kind of run, several runs one
// after another, a file changed since, drives mapped elsewhere, runs cut
// short by a full disk, undos that meet a full or failing disk themselves,
// a directory swapped while an undo runs, another run on the drives, the
// printed record on a drive, and a run that could keep no journal.
#include <gtest/gtest.h>
#include <stdio.h>

#include <atomic>
#include <cerrno>
#include <optional>
#include <thread>

#include "dos/dos_start.h"
#include "drives/drive_lock.h"
#include "support/in_directory.h"
#include "support/morva_process_name.h"
#include "support/process_run.h"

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

// The host paths below a folder that hold a hidden name of the programs'.
std::vector<std::string> HiddenNames(const fs::path& root) {
  std::vector<std::string> hidden;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.path().filename().string().rfind(".morva-", 0) == 0) hidden.push_back(entry.path().string());
  return hidden;
}

// Another process exchanges what the run left with what the user has,
// again and again while the undo runs: the run's C:\\MORVA with the user's
// C:\\WORK, or with the user's link C:\\WORK that leads out of the drive; a
// file the run made, or one it replaced, with the user's drawing. Each undo
// takes the run back or refuses; none loses what the user has, touches
// anything outside the drives or leaves a hidden name behind.
TEST(Undo, WhatIsSwappedWhileItRunsIsNeverLost) {
  struct SwapCase {
    const char* what;
    const char* runs;   // what the run left
    const char* users;  // what the user has
    bool link;
  };
  const SwapCase cases[] = {
      {"a folder", "c/MORVA", "c/WORK", false},
      {"a link", "c/MORVA", "c/WORK", true},
      {"a file the run made", "c/MORVA/MORVA.EXE", "c/WORK/PLAN.DWG", false},
      {"a file the run replaced", "c/ACAD/ACAD.PGP", "c/WORK/PLAN.DWG", false},
  };
  const std::string drawing = "the user's drawing\r\n";
  for (const SwapCase& c : cases) {
    int undone = 0;
    for (int round = 0; round < 8; ++round) {
      SCOPED_TRACE(std::string(c.what) + ", round " + std::to_string(round));
      InstallerTree tree;
      PrintOutsideTheDrives(tree);
      MakeSampleWorld(tree);
      ASSERT_EQ(RunWholeInstaller(tree, kFirstInstallationKeys).exitCode, 0);
      tree.Write("outside/PLAN.DWG", "the user's drawing outside\r\n");
      if (c.link) fs::create_directory_symlink("../outside", tree.Path(c.users));
      else tree.Write("c/WORK/PLAN.DWG", drawing);
      const TreeState outside = StateBelow(tree.Path("outside"));
      const std::string runs = tree.Path(c.runs).string(), users = tree.Path(c.users).string();
      std::atomic<bool> swapping{true};
      std::thread swapper([&] {
        while (swapping) {
          renameat2(AT_FDCWD, runs.c_str(), AT_FDCWD, users.c_str(), RENAME_EXCHANGE);
          std::this_thread::yield();
        }
      });
      const ProgramRun undo = RunUndo(tree, "morvain");
      swapping = false;
      swapper.join();
      EXPECT_TRUE(undo.exitCode == 0 || undo.exitCode == kExitUndoRefused) << undo.errors;
      undone += undo.exitCode == 0;
      // What the user has is under one of the two names, whole.
      int found = 0;
      for (const fs::path& name : {tree.Path(c.users), tree.Path(c.runs)}) {
        if (c.link) found += fs::is_symlink(name) && fs::read_symlink(name) == "../outside";
        else if (fs::is_directory(name)) found += fs::exists(name / "PLAN.DWG") && ScratchTree::ReadHost(name / "PLAN.DWG") == drawing;
        else found += fs::is_regular_file(name) && ScratchTree::ReadHost(name) == drawing;
      }
      EXPECT_EQ(found, 1);
      EXPECT_TRUE(SameTree(outside, StateBelow(tree.Path("outside"))));
      EXPECT_EQ(HiddenNames(tree.Path("c")), std::vector<std::string>{});
    }
    std::printf("%s swapped: %d of 8 undos took the run back, the others refused\n", c.what, undone);
  }
}

// While another run holds the drives, an undo says so and changes nothing.
TEST(Undo, AnotherRunOnTheDrivesStopsIt) {
  InstallerTree tree;
  PrintOutsideTheDrives(tree);
  MakeSampleWorld(tree);
  ASSERT_EQ(RunWholeInstaller(tree, kFirstInstallationKeys).exitCode, 0);
  const TreeState installed = DrivesOf(tree);
  const NamedAsMorvaProgram asMorva;
  {
    const InDirectory in(tree.Path("a"));
    dos::StartDos("");
    drives::LockDrives([](const std::string&) {});
  }
  const ProcessRun undo = RunProcess(tree, MORVA_BINARY_DIR "/src/installer/morvain", {"--undo"}, {}, "",
                                     tree.Path("a"));
  drives::UnlockDrives();
  EXPECT_EQ(undo.code, drives::kExitDrivesInUse) << undo.err;
  EXPECT_NE(undo.err.find("is in use by"), std::string::npos) << undo.err;
  EXPECT_TRUE(SameTree(installed, DrivesOf(tree)));
  EXPECT_EQ(RunUndo(tree, "morvain").exitCode, 0);
}

// The printed record's file on a drive is a change like any other: a
// preview shows it, and an undo takes it away.
TEST(Undo, ThePrintedRecordOnADriveIsTakenBack) {
  InstallerTree tree;
  MakeConfiguredWorld(tree);
  const TreeState before = DrivesOf(tree);
  const fs::path report = tree.Path("preview.txt");
  ASSERT_EQ(RunWholeInstaller(tree, kConfigurationKeys, "c/MORVA", PreviewOptions(report.string())).exitCode, 0);
  const std::string previewed = tree.Read("preview.txt");
  EXPECT_NE(previewed.find("--- /dev/null\n+++ C:\\MORVA\\LPT1.PRN\t"), std::string::npos) << previewed;
  EXPECT_EQ(previewed.find("print LPT1"), std::string::npos) << previewed;
  EXPECT_TRUE(SameTree(before, DrivesOf(tree)));

  ASSERT_EQ(RunWholeInstaller(tree, kConfigurationKeys, "c/MORVA").exitCode, 0);
  ASSERT_TRUE(tree.Exists("c/MORVA/LPT1.PRN"));
  const ProgramRun undo = RunUndo(tree, "morvain", "c/MORVA");
  EXPECT_EQ(undo.exitCode, 0) << undo.errors;
  EXPECT_NE(undo.output.find("C:\\MORVA\\LPT1.PRN removed"), std::string::npos) << undo.output;
  EXPECT_TRUE(SameTree(before, DrivesOf(tree)));
}

// A run whose journal cannot be kept goes on, and says on its final screen
// and on standard error that it cannot be taken back, and why.
TEST(Undo, ARunThatCanKeepNoJournalSaysSo) {
  InstallerTree tree;
  PrintOutsideTheDrives(tree);
  MakeSampleWorld(tree);
  tree.Write("state/morva", "a file where the journals' folder would be");
  tree.SetEnv("XDG_STATE_HOME", tree.Path("state").string());
  const InstallerRun run = RunWholeInstaller(tree, kFirstInstallationKeys);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(InstallerRun::Row(1), kInstallationCompleted);
  EXPECT_EQ(InstallerRun::Row(25),
            " This run cannot be taken back with --undo: its journal could not be kept.");
  EXPECT_NE(run.errors.find("morvain: this run cannot be taken back with --undo: no journal can be kept"),
            std::string::npos)
      << run.errors;
  EXPECT_NE(run.errors.find(tree.Path("state/morva").string()), std::string::npos) << run.errors;
  EXPECT_EQ(RunUndo(tree, "morvain").exitCode, kExitUndoRefused);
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
          // A day after the first: the files the re-installation rewrites
          // differ from the first run's by their date too, even those it
          // writes with the same bytes, so the undo has each to put back.
          world.tree->SetEnv("MORVA_TODAY", "1992-03-15");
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
