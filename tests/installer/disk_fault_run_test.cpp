// Whole runs of the installer on a disk that fails them, at every host call
// that writes, creates, renames or closes, first full, then failing: each
// run ends as a complete run does or with the message of the step that
// failed, back in the start directory, and every file of the user's comes
// through whole.
#include <gtest/gtest.h>

#include <set>

#include "support/disk_fault_sweep.h"
#include "support/installer_run.h"
#include "support/sample_world.h"

namespace {

// The step codes of the file steps.
const std::set<int> kStepCodes = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 16, 19, 20, 21, 22, 23,
                                  24, 25, 26, 27, 28, 29, 30, 31, 35, 38, 39, 40, 98, 99};

// Whether a run with a failing call ended with the message of its step:
// the file-error abort with a step code, or the abort of a printer that
// failed the record, each alone on a cleared screen.
testing::AssertionResult EndedByItsStep() {
  const std::string message = InstallerRun::Row(1);
  const std::string fileError = " Sorry, MORVAIN has been aborted: File error ";
  bool known = message == " Aborted, printer error.";
  if (message.rfind(fileError, 0) == 0 && message.back() == '.') {
    known = kStepCodes.count(std::atoi(message.c_str() + fileError.size())) > 0;
  }
  if (!known) return testing::AssertionFailure() << "the run ended with: " << message;
  for (int row = 2; row <= 25; ++row) {
    if (!InstallerRun::Row(row).empty())
      return testing::AssertionFailure() << "row " << row << " holds " << InstallerRun::Row(row);
  }
  return testing::AssertionSuccess();
}

// A Configuration in C:\MORVA, where an earlier Configuration has left its
// files and the colour configurator its lines; the record is printed.
TEST(DiskFaultRun, Configuration) {
  const std::string config = DosLines({"/C0107", "/E72", "/I", "/PLPT1"});
  // No screen checks: one after the last key that a run cut short reads
  // would be made on its final screen.
  std::string keys = "c<Enter><Enter><Enter>";
  for (int i = 0; i < 20; ++i) keys += "<Enter>";
  keys += "y<Enter>";
  std::optional<InstallerTree> tree;
  TreeFiles before, complete;
  for (const int hostError : {ENOSPC, EIO}) {
    const long calls = SweepDiskFaults(
        hostError,
        {[&] {
           tree.emplace();
           MakeSampleWorld(*tree);
           CopyDistribution(*tree, "c/MORVA");
           tree->Write("c/MORVA/MORVA.CFG", config);
           tree->Write("c/MORVA/MORVALSP.OLD", "(SETQ MORVAP 1.7000)\r\n");
           tree->Write("c/MORVA/MORVA.SCR", ".PLOT D\r\n");
           tree->Write("c/MORVA/MORVA4.BAT", "@ECHO OFF\r\nC:\\MORVA\\MORVA %1\r\n");
           tree->SetEnv("MORVA_LPT1", "/dev/null");
           before = FilesBelow(tree->Root());
         },
         [&] {
           const InstallerRun run = RunWholeInstaller(*tree, keys, "c/MORVA");
           EXPECT_EQ(run.exitCode, 0) << run.errors;
         },
         [&](const DiskFault& fault) {
           SCOPED_TRACE(fault.Describe());
           const TreeFiles now = FilesBelow(tree->Root());
           if (fault.call == 0) complete = now;
           if (InstallerRun::Row(1) == " MORVA v4.03 configuration completed 03/14/92.") {
             EXPECT_EQ(now, complete);
           } else {
             EXPECT_TRUE(EndedByItsStep());
             // MORVA.CFO holds the previous MORVA.CFG while it is written;
             // MORVALSP.OLD is numbered before the questions and made again
             // only when MORVA.LSP is rewritten.
             EXPECT_TRUE(FilesCameThroughWhole(before, complete, now,
                                               {{"c/MORVA/MORVA.CFO", {config}}, {"c/MORVA/MORVALSP.OLD", {std::nullopt}}}));
           }
           EXPECT_TRUE(CurrentDirectoryIs("C:\\MORVA"));
         }});
    std::cout << "[ fault points ] morvain Configuration, " << strerrorname_np(hostError) << ": " << calls << "\n";
  }
}

}  // namespace
