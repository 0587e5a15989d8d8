// Saving with F10 and leaving with Esc: what MORVA.CFG and its backups hold
// afterwards, and the closing line of every outcome.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include "common/numbered_name.h"
#include "configurator_run.h"
#include "support/file_size_limit.h"

namespace {

const std::vector<std::string> kDefaultLines = {"/C0101", "/C0215", "/C0307", "/C0407",
                                                "/C0501", "/C0604", "/C0700", "/C0803",
                                                "/C0909", "/C1011", "/C1104"};


std::vector<std::string> Joined(std::vector<std::string> lines, const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

TEST(ColorSave, WithoutAFileTheElevenDefaultLines) {
  ColorTree tree;
  const ProgramRun run = RunConfigurator(tree, "<F10>");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(ProgramRun::Row(1), kSavedLine1);
  EXPECT_EQ(ProgramRun::Row(2), kSavedLine2);
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.CFG"), DosLines(kDefaultLines));
  EXPECT_EQ(FileNames(tree.Path("c/MORVA")), (std::set<std::string>{"MORVA.CFG", "MORVA.EXE"}));
}

TEST(ColorSave, OtherLinesAreKeptWholeAndTheColourLinesFollow) {
  ColorTree tree;
  const std::string longLine = "/PLPT1 " + std::string(400, 'x');
  tree.Write("c/MORVA/MORVA.CFG",
             DosLines({"/E72", "/C0209", "", "/c0104", longLine, "rem /C0101 old", "/DV", "/I"}));
  // Item 1 steps from the 4 of the lower-case line to 5.
  ASSERT_EQ(RunConfigurator(tree, "<Right><F10>").exitCode, 0);
  const std::vector<std::string> kept = {"/E72", "/c0104", longLine, "/DV", "/I"};
  std::vector<std::string> colours = kDefaultLines;
  colours[0] = "/C0105";
  colours[1] = "/C0209";
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.CFG"), DosLines(Joined(kept, colours)));
  EXPECT_EQ(FileNames(tree.Path("c/MORVA")), (std::set<std::string>{"MORVA.CFG", "MORVA.EXE"}));

  // A second save in a row: the same file, no backup left behind, and the
  // later /C01 line wins over the kept /c01 line.
  ASSERT_EQ(RunConfigurator(tree, "<F10>").exitCode, 0);
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.CFG"), DosLines(Joined(kept, colours)));
  EXPECT_EQ(FileNames(tree.Path("c/MORVA")), (std::set<std::string>{"MORVA.CFG", "MORVA.EXE"}));
}

TEST(ColorSave, ALeftoverBackupGoesToTheFirstFreeNumber) {
  ColorTree tree;
  tree.Write("c/MORVA/MORVA.CFG", DosLines({"/E60"}));
  tree.Write("c/MORVA/MORVA.CFO", DosLines({"/E50"}));
  tree.Write("c/MORVA/MORVA.000", DosLines({"/E40"}));
  ASSERT_EQ(RunConfigurator(tree, "<F10>").exitCode, 0);
  EXPECT_EQ(ProgramRun::Row(1), kSavedLine1);
  EXPECT_EQ(FileNames(tree.Path("c/MORVA")),
            (std::set<std::string>{"MORVA.CFG", "MORVA.EXE", "MORVA.000", "MORVA.001"}));
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.000"), DosLines({"/E40"}));
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.001"), DosLines({"/E50"}));
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.CFG"), DosLines(Joined({"/E60"}, kDefaultLines)));
}

TEST(ColorSave, EveryNumberTakenFailsBeforeTheFileIsTouched) {
  ColorTree tree;
  tree.Write("c/MORVA/MORVA.CFG", DosLines({"/E60", "/C0102"}));
  tree.Write("c/MORVA/MORVA.CFO", DosLines({"/E50"}));
  for (int number = 0; number <= kHighestBackupNumber; ++number)
    tree.Write("c/MORVA/" + NumberedName("MORVA.", number), "x");
  const ProgramRun run = RunConfigurator(tree, "<Right><F10>");
  EXPECT_EQ(run.exitCode, kExitSaveFailed);
  EXPECT_EQ(ProgramRun::Row(1), SaveErrorLine("Access Denied"));
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.CFG"), DosLines({"/E60", "/C0102"}));
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.CFO"), DosLines({"/E50"}));
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.998"), "x");
}

// After a failed save the previous contents are still under MORVA.CFG, and
// under MORVA.CFO if the save got as far as making it; nothing else is left.
void ExpectPreviousContentsKept(ColorTree& tree, const std::string& old) {
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.CFG"), old);
  for (const std::string& name : FileNames(tree.Path("c/MORVA"))) {
    if (name == "MORVA.EXE") continue;
    EXPECT_TRUE(name == "MORVA.CFG" || name == "MORVA.CFO") << name;
    EXPECT_EQ(tree.Read("c/MORVA/" + name), old) << name;
  }
}

TEST(ColorSave, AFullDiskKeepsThePreviousFile) {
  ColorTree tree;
  const std::string old = DosLines({"/PLPT1 " + std::string(3000, 'x'), "/C0103"});
  tree.Write("c/MORVA/MORVA.CFG", old);
  ProgramRun run;
  {
    FileSizeLimit limit(1000);
    run = RunConfigurator(tree, "<F10>");
  }
  EXPECT_EQ(run.exitCode, kExitSaveFailed);
  EXPECT_EQ(ProgramRun::Row(1), SaveErrorLine("Disk Full"));
  ExpectPreviousContentsKept(tree, old);
}

// DOS renames a read-only file and creates the new one under the name that
// is then free, so a read-only MORVA.CFG is saved over, and the new file has
// no read-only mark. Its old contents stay in MORVA.CFO, which keeps the
// mark and so cannot be erased; the next save moves it to a number.
TEST(ColorSave, AReadOnlyFileIsSavedOverAsOnDos) {
  ColorTree tree;
  const std::string old = DosLines({"/E60", "/C0102"});
  const fs::path config = tree.Write("c/MORVA/MORVA.CFG", old);
  const auto writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  fs::permissions(config, writable, fs::perm_options::remove);
  EXPECT_EQ(RunConfigurator(tree, "<Right><F10>").exitCode, 0);
  EXPECT_EQ(ProgramRun::Row(1), kSavedLine1);
  std::vector<std::string> colours = kDefaultLines;
  colours[0] = "/C0103";
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.CFG"), DosLines(Joined({"/E60"}, colours)));
  EXPECT_NE(fs::status(config).permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.CFO"), old);
  EXPECT_EQ(fs::status(tree.Path("c/MORVA/MORVA.CFO")).permissions() & fs::perms::owner_write,
            fs::perms::none);

  ASSERT_EQ(RunConfigurator(tree, "<F10>").exitCode, 0);
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.000"), old);
  EXPECT_EQ(FileNames(tree.Path("c/MORVA")),
            (std::set<std::string>{"MORVA.CFG", "MORVA.EXE", "MORVA.000"}));
}

// A directory in which nothing can be created or renamed: without write
// permission for an ordinary user; for root, who ignores permissions, a
// file system mounted read-only.
TEST(ColorSave, AReadOnlyDirectoryIsNotWritten) {
  ColorTree tree;
  const std::string old = DosLines({"/E60"});
  const fs::path editor = tree.Path("c/MORVA");
  tree.Write("c/MORVA/MORVA.CFG", old);
  struct Unmount {
    fs::path path;
    ~Unmount() {
      if (!path.empty()) umount2(path.c_str(), MNT_DETACH);
    }
  } unmount;
  if (geteuid() == 0) {
    if (mount("tmpfs", editor.c_str(), "tmpfs", 0, "size=64k") != 0)
      GTEST_SKIP() << "cannot mount a tmpfs here";
    unmount.path = editor;
    tree.Write("c/MORVA/MORVA.EXE", "MZ");
    tree.Write("c/MORVA/MORVA.CFG", old);
    if (mount("tmpfs", editor.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") != 0)
      GTEST_SKIP() << "cannot mount a tmpfs read-only here";
  } else {
    fs::permissions(editor, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  EXPECT_EQ(RunConfigurator(tree, "<F10>").exitCode, kExitSaveFailed);
  EXPECT_EQ(ProgramRun::Row(1), SaveErrorLine("Access Denied"));
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.CFG"), old);
  EXPECT_EQ(FileNames(editor), (std::set<std::string>{"MORVA.CFG", "MORVA.EXE"}));
}

TEST(ColorSave, EscLeavesTheFileAsItWas) {
  ColorTree tree;
  tree.Write("c/MORVA/MORVA.CFG", DosLines({"/E60", "/C0102"}));
  tree.Write("c/MORVA/MORVA.CFO", DosLines({"/E50"}));
  const ProgramRun run = RunConfigurator(tree, "<Right><Down><Left><F5><Right><Esc>");
  EXPECT_EQ(run.exitCode, kExitEscaped);
  EXPECT_EQ(ProgramRun::Row(1), "Escaped - user abort.  Configuration not saved.");
  EXPECT_EQ(ProgramRun::Row(2), "");
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.CFG"), DosLines({"/E60", "/C0102"}));
  EXPECT_EQ(FileNames(tree.Path("c/MORVA")),
            (std::set<std::string>{"MORVA.CFG", "MORVA.CFO", "MORVA.EXE"}));
}

TEST(ColorSave, ReasonTexts) {
  const std::pair<int, const char*> cases[] = {
      {2, "File Not Found"}, {3, "Path Not Found"}, {5, "Access Denied"},
      {101, "Disk Full"},    {100, "I/O"},          {4, "I/O"},
  };
  for (const auto& [code, reason] : cases) EXPECT_STREQ(SaveFailureReason(code), reason) << code;
}

}  // namespace
