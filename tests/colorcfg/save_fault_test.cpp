// A save of morvacfg on a disk that fails it, at every host call the save
// makes: the closing line names the reason, MORVA.CFG holds its old or its
// new lines, the backups are where the numbering puts them, and no
// temporary file stays.
#include <gtest/gtest.h>

#include "configurator_run.h"
#include "support/disk_fault_sweep.h"

namespace {

const std::string kSavedLine = "MORVA color configuration saved.  Changes to other MORVA characteristics";

TEST(ColorSaveFaults, EveryCallOfASave) {
  // A MORVA.CFG with lines of both programs, and a MORVA.CFO left by a save
  // that did not finish, which goes to MORVA.001.
  const std::string config = DosLines({"/E72", "/C0209", "", "/I"});
  std::optional<ColorTree> tree;
  TreeFiles before, complete;
  // The reason the closing line gives for each error.
  struct DiskError {
    int hostError;
    const char* reason;
  };
  for (const DiskError& error : {DiskError{ENOSPC, "Disk Full"}, DiskError{EIO, "I/O"}}) {
    const long calls = SweepDiskFaults(
        error.hostError,
        {[&] {
           tree.emplace();
           tree->Write("c/MORVA/MORVA.CFG", config);
           tree->Write("c/MORVA/MORVA.CFO", DosLines({"/E50"}));
           tree->Write("c/MORVA/MORVA.000", DosLines({"/E40"}));
           before = FilesBelow(tree->Path("c"));
         },
         [&] {
           const ProgramRun run = RunConfigurator(*tree, "<Right><F10>");
           EXPECT_EQ(run.exitCode == kExitColorsSaved, ProgramRun::Row(1) == kSavedLine) << run.exitCode;
           EXPECT_TRUE(run.exitCode == kExitColorsSaved || run.exitCode == kExitSaveFailed) << run.exitCode;
         },
         [&](const DiskFault& fault) {
           SCOPED_TRACE(fault.Describe());
           const TreeFiles now = FilesBelow(tree->Path("c"));
           if (fault.call == 0) complete = now;
           if (ProgramRun::Row(1) == kSavedLine) {
             // The failed call did not touch what the save wrote.
             EXPECT_TRUE(SameFiles(complete, now));
           } else {
             EXPECT_EQ(ProgramRun::Row(1), SaveErrorLine(error.reason));
             // The backup of a save that failed keeps the previous lines
             // until the next save numbers it.
             EXPECT_TRUE(FilesCameThroughWhole(before, complete, now, {{"MORVA/MORVA.CFO", {config}}}));
           }
           EXPECT_TRUE(CurrentDirectoryIs("C:\\MORVA"));
         }});
    EXPECT_GT(calls, 0);
    std::cout << "[ fault points ] morvacfg save, " << strerrorname_np(error.hostError) << ": " << calls << "\n";
  }
}

}  // namespace
