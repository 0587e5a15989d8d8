// Reading and writing MORVA.CFG on a scratch drive.
#include <gtest/gtest.h>


#include "config/questionnaire.h"
#include "config/switch_file.h"
#include "support/file_size_limit.h"
#include "support/installer_run.h"

namespace {

// Every question of a machine that is not capable, answered by Enter.
const std::string kEnterAtEveryQuestion =
    "<Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter>"
    "<Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter>";

// Twenty Enters answer every question of this machine. /Z9 is not written back, colour entries
// come first, /PLPT1 is added, and /I moves to the end.
TEST(ConfigFile, ReadAskedAndWrittenBack) {
  InstallerTree tree;
  tree.Write("c/MORVA/MORVA.CFG", DosLines({"/C0107", "/I", "/E72", "/Z9", ""}));
  const InstallerRun run = RunInInstaller(tree, kEnterAtEveryQuestion, [] {
    ReadConfigFile();
    AskSettings();
    WriteConfigFile();
  });
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.CFG"), DosLines({"/C0107", "/E72", "/PLPT1", "/I"}));
  // Only MORVA.CFG is left: the run leaves no backup beside it.
  EXPECT_EQ(FileNames(tree.Path("c/MORVA")), std::set<std::string>{"MORVA.CFG"});
}

TEST(ConfigFile, WithoutAFileTheWriterMakesOne) {
  InstallerTree tree;
  ASSERT_EQ(RunInInstaller(tree, kEnterAtEveryQuestion, [] {
              ReadConfigFile();
              AskSettings();
              WriteConfigFile();
            }).exitCode, 0);
  // With no file and every answer taken as offered, the wrap column and the printer port are still
  // written.
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.CFG"), DosLines({"/E78", "/PLPT1"}));

  // A capable machine asks for the speed, which has no default.
  InstallerTree capable;
  // On a capable machine the fourth answer is the speed, here 2. The rest are the first 18 Enters
  // of the constant, seven characters each, and the written /F2P records speed 2 made permanent.
  const std::string keys = "<Enter><Enter><Enter>2<Enter>" + kEnterAtEveryQuestion.substr(0, 18 * 7);
  ASSERT_EQ(RunInInstaller(capable, keys, [] {
              RunState.TypematicCapable = true;
              ReadConfigFile();
              AskSettings();
              WriteConfigFile();
            }).exitCode, 0);
  EXPECT_EQ(capable.Read("c/MORVA/MORVA.CFG"), DosLines({"/E78", "/PLPT1", "/F2P"}));
}

// Any line containing /C counts as a colour entry, including one led by another switch or by
// "rem". It is neither read for other switches nor cut short, and it is written back whole in its
// first place.
TEST(ConfigFile, ColourEntriesAreCarriedOverWhole) {
  InstallerTree tree;
  const std::string longColourLine = "/C0215 " + std::string(300, 'x');
  tree.Write("c/MORVA/MORVA.CFG",
             DosLines({"/E72 /C", "/DM", "/S4", longColourLine, "/DV", "/Plpt2", "rem /C0101"}));
  const InstallerRun run = RunInInstaller(tree, "", [] {
    ReadConfigFile();
    WriteConfigFile();
  });
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_TRUE(EditorSettings.ForceMono);
  EXPECT_TRUE(EditorSettings.ForceEgaVga);
  // The /E72 sits inside a colour entry, so it is not read and the wrap column keeps its default
  // of 78.
  EXPECT_EQ(EditorSettings.WrapColumn, 78);  // "/E72 /C" is a colour entry
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.CFG"),
            DosLines({"/E72 /C", longColourLine, "rem /C0101", "/E78", "/Plpt2", "/S4", "/DM"}));
}

// A leftover MORVA.CFO is numbered under the stem "MORVA." and takes 001 because 000 is taken,
// before the file is rewritten with /PLPT1 added.
TEST(ConfigFile, ALeftoverBackupIsNumbered) {
  InstallerTree tree;
  tree.Write("c/MORVA/MORVA.CFG", DosLines({"/E60"}));
  tree.Write("c/MORVA/MORVA.CFO", DosLines({"/E50"}));
  tree.Write("c/MORVA/MORVA.000", DosLines({"/E40"}));
  ASSERT_EQ(RunInInstaller(tree, "", [] {
              ReadConfigFile();
              WriteConfigFile();
            }).exitCode, 0);
  EXPECT_EQ(FileNames(tree.Path("c/MORVA")),
            (std::set<std::string>{"MORVA.CFG", "MORVA.000", "MORVA.001"}));
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.001"), DosLines({"/E50"}));
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.CFG"), DosLines({"/E60", "/PLPT1"}));
}

// Writes are capped at 1000 bytes inside the block, so the copy of the 3000-byte colour entry
// cannot be completed.
TEST(ConfigFile, AFullDiskStopsWithCode98AndKeepsTheFile) {
  InstallerTree tree;
  const std::string old = DosLines({"/C0101 " + std::string(3000, 'x'), "/E60"});
  tree.Write("c/MORVA/MORVA.CFG", old);
  InstallerRun run{};
  {
    FileSizeLimit limit(1000);
    run = RunInInstaller(tree, "", [] {
      ReadConfigFile();
      WriteConfigFile();
    });
  }
  EXPECT_EQ(run.exitCode, kExitFileError);
  EXPECT_EQ(InstallerRun::Row(1), FileErrorMessage(98));
  // After the failed write MORVA.CFG still holds its old text, and any backup left beside it holds
  // the same text.
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.CFG"), old);
  for (const std::string& name : FileNames(tree.Path("c/MORVA"))) {
    EXPECT_TRUE(name == "MORVA.CFG" || name == "MORVA.CFO") << name;
    EXPECT_EQ(tree.Read("c/MORVA/" + name), old) << name;
  }
}

}  // namespace
