// Whole Installations where one host file has two DOS names: drive letters
// that map one directory (as SUBST makes them), and an editor's directory
// whose files are hard links of the distribution's. Nothing is emptied or
// lost, and the run ends as it would with separate files.
#include <gtest/gtest.h>

#include "support/disk_fault_sweep.h"
#include "support/installer_run.h"
#include "support/sample_world.h"

namespace {

std::string Drives(const InstallerTree& tree, const std::string& more = "") {
  return "A=" + tree.Path("a").string() + ",floppy1440;C=" + tree.Path("c").string() + ",fixed" + more;
}

// The editor installed into the distribution's own directory, named by a
// second letter: every copy finds its destination to be its source, and
// only the files the run writes change.
TEST(SharedFileRun, InstallingIntoTheDistributionUnderAnotherLetter) {
  InstallerTree tree;
  MakeSampleWorld(tree);
  tree.SetEnv("MORVA_DRIVES", Drives(tree, ";E=" + tree.Path("a").string()));
  const TreeFiles distribution = FilesBelow(tree.Path("a"));
  // The search stops at the question for E:, which stands for A:.
  const InstallerRun run =
      RunWholeInstaller(tree, AnsweredWithEnter("<Enter><?search drives E and up?><Enter><Enter>E:\\<Enter>"));
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(InstallerRun::Row(1), kInstallationCompleted);
  EXPECT_EQ(InstallerRun::Row(2), " MORVA Directory: E:\\");

  TreeFiles expected = distribution;
  expected["MORVALSP.OLD"] = distribution.at("MORVA.LSP");
  const TreeFiles now = FilesBelow(tree.Path("a"));
  for (const char* written : {"MORVA.LSP", "MORVA.CFG", "MORVA.SCR", "MORVA4.BAT"}) {
    ASSERT_TRUE(now.count(written)) << written;
    EXPECT_NE(now.at(written), "") << written;
    expected[written] = now.at(written);
  }
  EXPECT_NE(now.at("MORVA.LSP"), distribution.at("MORVA.LSP"));
  EXPECT_TRUE(SameFiles(expected, now));
}

// A search that is allowed past the second letters finds C:\ACAD again as
// D:\ACAD, and the distribution as E:\: each AutoCAD file is edited twice
// under its two names and ends with one pair and one block, its original
// kept as the first numbered backup; the distribution stays as it was.
TEST(SharedFileRun, ASearchThatMeetsSecondLetters) {
  InstallerTree tree;
  MakeSampleWorld(tree);
  tree.SetEnv("MORVA_DRIVES",
              Drives(tree, ";D=" + tree.Path("c").string() + ";E=" + tree.Path("a").string()));
  const TreeFiles distribution = FilesBelow(tree.Path("a"));
  const TreeFiles before = FilesBelow(tree.Path("c/ACAD"));
  std::string keys =
      "<Enter><?Do you want to search drives D and up? [y/N]>y<Enter><?Enter 1 or 2:><Enter>"
      "<? MORVA Directory: E:\\>C:\\MORVA<Enter><?Create it?>c<Enter>";
  for (int i = 0; i < 20; ++i) keys += "<Enter>";
  keys +=
      "<?Continue with automatic ACAD.PGP installation?><Enter>"
      "<?Install MORVA in C:\\ACAD\\ACAD.PGP?><Enter><?Install MORVA in D:\\ACAD\\ACAD.PGP?><Enter>"
      "<?Continue with automatic ACAD.LSP installation?><Enter><?remove the old functions?><Enter>"
      "<?Install MORVA in C:\\ACAD\\ACAD.LSP?><Enter><?Install MORVA in D:\\ACAD\\ACAD.LSP?><Enter>"
      "<?Print configuration record to LPT1?><Enter>";
  const InstallerRun run = RunWholeInstaller(tree, keys);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(InstallerRun::Row(1), kInstallationCompleted);

  EXPECT_TRUE(SameFiles(distribution, FilesBelow(tree.Path("a"))));
  const TreeFiles now = FilesBelow(tree.Path("c/ACAD"));
  EXPECT_EQ(now.at("ACAD_PGP.000"), before.at("ACAD.PGP"));
  EXPECT_EQ(now.at("ACAD_LSP.000"), before.at("ACAD.LSP"));
  EXPECT_EQ(CountLinesStarting(now.at("ACAD_PGP.OLD"), "MORVA"), 2);
  EXPECT_EQ(CountLinesStarting(now.at("ACAD.PGP"), "MORVA"), 2);
  EXPECT_EQ(CountLinesStarting(now.at("ACAD.LSP"), ";MORVA Version 4.03 Installation begins."), 1);
  EXPECT_EQ(now.at("ACAD.PGP").substr(0, before.at("ACAD.PGP").size()),
            before.at("ACAD.PGP"));
}

// An editor's directory whose files are hard links of the distribution's
// ends as one of copies does, and the distribution keeps its bytes: the
// files the run rewrites become files of their own.
TEST(SharedFileRun, AnEditorDirectoryOfHardLinks) {
  TreeFiles copied;
  {
    InstallerTree tree;
    MakeSampleWorld(tree);
    ASSERT_EQ(RunWholeInstaller(tree, kFirstInstallationKeys).exitCode, 0);
    copied = FilesBelow(tree.Path("c"));
  }
  InstallerTree tree;
  MakeSampleWorld(tree);
  tree.Dir("c/MORVA");
  for (const auto& entry : fs::directory_iterator(tree.Path("a")))
    fs::create_hard_link(entry.path(), tree.Path("c/MORVA") / entry.path().filename());
  const TreeFiles distribution = FilesBelow(tree.Path("a"));
  // The search offers the C:\MORVA it found.
  const InstallerRun run = RunWholeInstaller(tree, kNextInstallationKeys);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(InstallerRun::Row(1), kInstallationCompleted);
  EXPECT_TRUE(SameFiles(distribution, FilesBelow(tree.Path("a"))));
  EXPECT_TRUE(SameFiles(copied, FilesBelow(tree.Path("c"))));
  EXPECT_FALSE(fs::equivalent(tree.Path("a/MORVA.LSP"), tree.Path("c/MORVA/MORVA.LSP")));
}

}  // namespace
