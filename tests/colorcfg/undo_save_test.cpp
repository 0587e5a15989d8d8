// A save of the colour configurator taken back: the settings file with its
// date, permissions and marks, and the numbered backup the save made.
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include "configurator_run.h"
#include "support/tree_state.h"
#include "support/undo_run.h"
#include "support/user_xattrs.h"

namespace {

TEST(ColorUndo, ASaveIsTakenBackWithItsBackup) {
  ColorTree tree;
  const fs::path settings = tree.Write("c/MORVA/MORVA.CFG", DosLines({"/E60"}));
  tree.Write("c/MORVA/MORVA.CFO", DosLines({"/E50"}));
  tree.Write("c/MORVA/MORVA.000", DosLines({"/E40"}));
  if (SupportsUserXattrs(settings)) {
    ASSERT_EQ(setxattr(settings.c_str(), "user.DOSATTRIB", "0x22", 4, 0), 0);
  }
  fs::permissions(settings, fs::perms::owner_write, fs::perm_options::remove);
  const TreeState before = StateBelow(tree.Path("c"));
  const ProgramRun saved = RunConfigurator(tree, "<Right><F10>");
  ASSERT_EQ(saved.exitCode, 0) << saved.errors;
  ASSERT_TRUE(tree.Exists("c/MORVA/MORVA.001"));

  const ProgramRun undo = RunUndo(tree, "morvacfg", "c/MORVA");
  EXPECT_EQ(undo.exitCode, 0) << undo.errors;
  EXPECT_EQ(undo.output,
            undo.output.substr(0, undo.output.find('\n') + 1) +
                "  C:\\MORVA\\MORVA.CFO put back\n  C:\\MORVA\\MORVA.001 removed\n"
                "  C:\\MORVA\\MORVA.CFG put back\n")
      << undo.output;
  EXPECT_TRUE(SameTree(before, StateBelow(tree.Path("c"))));
  // The installer has no run of its own to take back here.
  EXPECT_EQ(RunUndo(tree, "morvain", "c/MORVA").exitCode, kExitNothingToUndo);
}

}  // namespace
