// The run as a whole: finding the editor, the video modes that the display
// switches choose, and the screen as the program leaves it.
#include <gtest/gtest.h>

#include "console/keyboard.h"
#include "console/screen.h"
#include "configurator_run.h"

namespace {


// After a run that ends normally: the start mode and attribute, the
// cursor shown below the closing lines, Ctrl-Break checking on again.
void ExpectScreenGivenBack(int videoMode, int cursorRow) {
  EXPECT_EQ(crt::VideoMode(), videoMode);
  EXPECT_EQ(crt::TextAttr(), 0x07);
  EXPECT_TRUE(crt::CheckBreak());
  const crt::CursorState cursor = crt::SaveCursor();
  EXPECT_FALSE(cursor.hidden);
  EXPECT_EQ(cursor.column, 1);
  EXPECT_EQ(cursor.row, cursorRow);
}

TEST(ConfiguratorRun, FindsTheEditorInTheCurrentDirectory) {
  ColorTree tree;
  tree.Write("c/MORVA/MORVA.CFG", DosLines({"/C0102"}));
  const ProgramRun run = RunConfigurator(tree, "<?MORVACFG v4.0><Right><F10>");
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(ProgramRun::Row(1), kSavedLine1);
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.CFG").substr(0, 8), "/C0103\r\n");
  ExpectScreenGivenBack(3, 4);
}

TEST(ConfiguratorRun, FindsTheEditorBesideTheProgram) {
  ColorTree tree;
  const std::string program = tree.Path("c/MORVA/morvacfg").string();
  ASSERT_EQ(RunConfigurator(tree, "<F10>", "c", program).exitCode, 0);
  EXPECT_EQ(ProgramRun::Row(1), kSavedLine1);
  EXPECT_TRUE(tree.Exists("c/MORVA/MORVA.CFG"));
  EXPECT_FALSE(tree.Exists("c/MORVA.CFG"));
}

TEST(ConfiguratorRun, FindsTheEditorOnlyOnThePath) {
  ColorTree tree;
  tree.Write("d/EDIT/MORVA.EXE", "MZ");
  tree.Write("d/EDIT/MORVA.CFG", DosLines({"/E70", "/C0102"}));
  tree.SetEnv("MORVA_PATH", "C:\\DOS;D:\\EDIT");
  // Started in C:\, from a program that lies on no DOS drive.
  ASSERT_EQ(RunConfigurator(tree, "<Right><F10>", "c", "morvacfg").exitCode, 0);
  EXPECT_EQ(ProgramRun::Row(1), kSavedLine1);
  EXPECT_EQ(tree.Read("d/EDIT/MORVA.CFG").substr(0, 14), "/E70\r\n/C0103\r\n");
  EXPECT_FALSE(tree.Exists("c/MORVA.CFG"));
  EXPECT_FALSE(tree.Exists("c/MORVA/MORVA.CFG"));
}

TEST(ConfiguratorRun, StartedOutsideEveryDriveItWritesTheFileOnThePathAndNamesIt) {
  // The start directory becomes a drive of its own (B:, A: being the
  // diskette), so the diskette's editor in A:\ is not taken for the one on
  // the path.
  ColorTree tree;
  tree.Write("a/MORVA.EXE", "MZ");
  tree.Write("a/MORVA.CFG", DosLines({"/C0105"}));
  tree.Dir("elsewhere");
  tree.SetEnv("MORVA_PATH", "C:\\MORVA");
  ASSERT_EQ(RunConfigurator(tree, "<Right><F10>", "elsewhere").exitCode, 0);
  EXPECT_EQ(ProgramRun::Row(1), kSavedLine1);
  EXPECT_EQ(ProgramRun::Row(3), "Written: C:\\MORVA\\MORVA.CFG (" + tree.Path("c/MORVA/MORVA.CFG").string() + ")");
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.CFG").substr(0, 8), "/C0102\r\n");
  EXPECT_EQ(tree.Read("a/MORVA.CFG"), DosLines({"/C0105"}));
  EXPECT_FALSE(tree.Exists("elsewhere/MORVA.CFG"));
}

TEST(ConfiguratorRun, WithoutTheEditorNothingIsTouched) {
  ColorTree tree;
  tree.SetEnv("MORVA_PATH", "C:\\DOS");
  const ProgramRun run = RunConfigurator(tree, "", "c", "morvacfg");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(ProgramRun::Row(1), "");
  EXPECT_EQ(ProgramRun::Row(2), "MORVA.EXE not found.  Color Configuration aborted.");
  for (int row = 3; row <= crt::kRows; ++row) EXPECT_EQ(ProgramRun::Row(row), "") << row;
  EXPECT_TRUE(CellsHaveAttr(2, 1, 80, 0x07));
  EXPECT_EQ(crt::WhereY(), 3);
  EXPECT_EQ(FileNames(tree.Path("c")), (std::set<std::string>{"MORVA"}));
  EXPECT_EQ(FileNames(tree.Path("c/MORVA")), (std::set<std::string>{"MORVA.EXE"}));
}

TEST(ConfiguratorRun, VideoModes) {
  const std::string forced = "Morva is configured to force Mono mode.  Color video required.";
  const std::string mono = "Your system is in Mono mode.  Color video required.";
  struct ModeCase {
    const char* startMode;
    const char* switchLine;  // empty for none
    std::string message;     // empty when the screen is drawn and saved
  };
  const ModeCase cases[] = {
      {"3", "", ""},
      {"1", "", ""},
      {"3", "/DM", forced},     // forced even on a colour screen
      {"7", "/dm", forced},
      {"3", " /DM", ""},        // four characters: no switch
      {"2", "", mono},
      {"7", "", mono},
      {"2", "/DC", ""},         // the colour mode is set for the run
      {"2", "/DV", ""},
      {"7", "/DC", mono},       // a monochrome adapter has no colour mode
  };
  for (const ModeCase& c : cases) {
    const std::string name = std::string("mode ") + c.startMode + " " + c.switchLine;
    SCOPED_TRACE(name);
    ColorTree tree;
    tree.SetEnv("MORVA_VIDEO_MODE", c.startMode);
    const std::string old = c.switchLine[0] ? DosLines({c.switchLine}) : "";
    if (!old.empty()) tree.Write("c/MORVA/MORVA.CFG", old);
    if (c.message.empty()) {
      const ProgramRun run = RunConfigurator(tree, "<?MORVACFG v4.0><F10>");
      EXPECT_EQ(run.exitCode, 0) << run.errors;
      EXPECT_EQ(ProgramRun::Row(1), kSavedLine1);
      ExpectScreenGivenBack(c.startMode[0] - '0', 4);
    } else {
      const ProgramRun run = RunConfigurator(tree, "");
      EXPECT_EQ(run.exitCode, 1) << run.errors;
      EXPECT_EQ(ProgramRun::Row(1), "");
      EXPECT_EQ(ProgramRun::Row(3), c.message);
      EXPECT_EQ(ProgramRun::Row(4), "Morva Color Configuration aborted.");
      ExpectScreenGivenBack(c.startMode[0] - '0', 5);
      EXPECT_EQ(tree.Read("c/MORVA/MORVA.CFG"), old);
    }
  }
}

}  // namespace
