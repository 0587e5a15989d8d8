// A preview of a save of the colour configurator: nothing written, and the
// report after the final screen on standard output, with the numbered
// backup the save makes and none of the backup it makes and erases again.
#include <gtest/gtest.h>

#include "configurator_run.h"
#include "support/tree_state.h"

namespace {

TEST(ColorPreview, ASaveIsToldAndNothingIsWritten) {
  ColorTree tree;
  tree.Write("c/MORVA/MORVA.CFG", DosLines({"/E60"}));
  tree.Write("c/MORVA/MORVA.CFO", DosLines({"/E50"}));
  const TreeState before = StateBelow(tree.Path("c"));
  const ProgramRun run = RunConfigurator(tree, "<Right><F10>", "c/MORVA", "morvacfg", PreviewOptions());
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(ProgramRun::Row(1), kSavedLine1);
  EXPECT_EQ(ProgramRun::Row(25), " PREVIEW: nothing was written to any drive.");
  EXPECT_TRUE(SameTree(before, StateBelow(tree.Path("c"))));

  const std::size_t start = run.output.find("# morvacfg --preview");
  ASSERT_NE(start, std::string::npos) << run.output;
  EXPECT_NE(run.output.rfind(" PREVIEW: nothing was written to any drive.", start), std::string::npos);
  const std::string report = run.output.substr(start);
  const std::string moves =
      "# morvacfg --preview: the changes the run would make on the drives\n"
      "rename C:\\MORVA\\MORVA.CFO -> C:\\MORVA\\MORVA.000\n"
      "--- C:\\MORVA\\MORVA.CFG\t";
  EXPECT_EQ(report.substr(0, moves.size()), moves) << report;
  EXPECT_NE(report.find("@@ -1,1 +1,12 @@\n /E60\r\n+/C0102\r\n"), std::string::npos) << report;
  EXPECT_EQ(report.substr(report.size() - 38), "# The run would end with exit code 0.\n") << report;
}

}  // namespace
