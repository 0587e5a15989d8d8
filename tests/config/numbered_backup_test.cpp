// Numbered backups and the backup-and-rewrite step, on a scratch drive.
#include <gtest/gtest.h>


#include "common/paths.h"
#include "dialogue/dialogue.h"
#include "dialogue/numbered_backup.h"
#include "support/installer_run.h"

namespace {

// Zero-pads the number to three digits, so 7 gives "ACAD_PGP.007" and 998 gives "ACAD_PGP.998". It
// is only meant for 0 to 999.
std::string Numbered(const std::string& stem, int number) {
  std::string digits = std::to_string(number);
  return stem + std::string(3 - digits.size(), '0') + digits;
}

// What a caller does: number the old backup, back the file up and write its
// new contents (the old lines, then one more).
void RewriteAcadPgp(const std::string& directory, const std::string& addedLine) {
  // Taken before the two backup calls because they move the file. There is an old file to copy
  // from InText only when it existed.
  const bool existed = FileExists(directory + "\\ACAD.PGP");
  // The order matters: numbering first moves any earlier .OLD out of the way, so that the backup
  // of the current file can take the .OLD name.
  NumberOldBackup(directory, kAcadPgpFile);
  BackupAndReopen(directory, kAcadPgpFile);
  if (existed) {
    while (!InText.Eof()) OutText.WriteLn(InText.ReadLn());
    InText.Close();
  }
  OutText.WriteLn(addedLine);
  OutText.Close();
  CheckIo(99);
}

struct NumberingCase {
  const char* name;
  std::vector<int> numberedPresent;
  int expectedNumber;
};

// The earlier .OLD file always takes the lowest unused number, filling gaps and carrying from one
// digit into two and three; for example {0, 2} gives 001.
TEST(NumberOldBackup, TakesTheLowestFreeNumber) {
  std::vector<int> upTo8, upTo9, upTo997;
  // These lists cover the last free number before the tens digit, the one after it, and the
  // highest number below 999 that is still free.
  for (int i = 0; i <= 997; ++i) {
    if (i <= 8) upTo8.push_back(i);
    if (i <= 9) upTo9.push_back(i);
    upTo997.push_back(i);
  }
  const NumberingCase cases[] = {
      {"second run", {}, 0},
      {"third run", {0}, 1},
      {"a gap", {0, 2}, 1},
      {"000 to 008", upTo8, 9},
      {"000 to 009", upTo9, 10},
      {"000 to 997", upTo997, 998},
  };
  for (const auto& c : cases) {
    InstallerTree tree;
    tree.Write("c/ACAD/ACAD.PGP", "current\r\n");
    tree.Write("c/ACAD/ACAD_PGP.OLD", "old\r\n");
    for (int n : c.numberedPresent) tree.Write("c/ACAD/" + Numbered("ACAD_PGP.", n), "x");
    const InstallerRun run =
        RunInInstaller(tree, "", [] { NumberOldBackup("C:\\ACAD", kAcadPgpFile); });
    EXPECT_EQ(run.exitCode, 0) << c.name;
    EXPECT_FALSE(tree.Exists("c/ACAD/ACAD_PGP.OLD")) << c.name;
    EXPECT_EQ(tree.Read("c/ACAD/" + Numbered("ACAD_PGP.", c.expectedNumber)), "old\r\n") << c.name;
    // The expected count is the numbered files already there, plus ACAD.PGP and the newly numbered
    // copy, since the .OLD name is freed.
    EXPECT_EQ(FileNames(tree.Path("c/ACAD")).size(), c.numberedPresent.size() + 2) << c.name;
  }
}

// With 000 to 998 all taken there is no number left. The run stops inside the rewrite with the
// message for code 2 on row 1, and no file is renamed or changed; 1001 is ACAD.PGP, the .OLD and
// the 999 numbered files.
TEST(NumberOldBackup, EveryNumberTakenStopsWithTheRenameCode) {
  InstallerTree tree;
  tree.Write("c/ACAD/ACAD.PGP", "current\r\n");
  tree.Write("c/ACAD/ACAD_PGP.OLD", "old\r\n");
  for (int n = 0; n <= 998; ++n) tree.Write("c/ACAD/" + Numbered("ACAD_PGP.", n), "x");
  bool returned = false;
  // returned is set only if the rewrite comes back, and the first check shows that it never does.
  const InstallerRun run = RunInInstaller(tree, "", [&] {
    RewriteAcadPgp("C:\\ACAD", "new");
    returned = true;
  });
  EXPECT_FALSE(returned);
  EXPECT_EQ(InstallerRun::Row(1), FileErrorMessage(2));
  EXPECT_EQ(tree.Read("c/ACAD/ACAD.PGP"), "current\r\n");
  EXPECT_EQ(tree.Read("c/ACAD/ACAD_PGP.OLD"), "old\r\n");
  EXPECT_EQ(tree.Read("c/ACAD/ACAD_PGP.998"), "x");
  EXPECT_EQ(FileNames(tree.Path("c/ACAD")).size(), 1001u);
}

// In run 1 there is no .OLD, so nothing is numbered. In run 2 the .OLD holding "original" becomes
// 000, and in run 3 the .OLD holding "original, first" becomes 001. Each .OLD is the file as it
// stood before that run.
TEST(BackupAndReopen, RunAfterRunKeepsEveryEarlierFile) {
  InstallerTree tree;
  tree.Write("c/ACAD/ACAD.PGP", "original\r\n");
  for (const char* added : {"first", "second", "third"})
    ASSERT_EQ(RunInInstaller(tree, "", [&] { RewriteAcadPgp("C:\\ACAD", added); }).exitCode, 0);

  EXPECT_EQ(FileNames(tree.Path("c/ACAD")),
            (std::set<std::string>{"ACAD.PGP", "ACAD_PGP.OLD", "ACAD_PGP.000", "ACAD_PGP.001"}));
  EXPECT_EQ(tree.Read("c/ACAD/ACAD_PGP.000"), "original\r\n");
  EXPECT_EQ(tree.Read("c/ACAD/ACAD_PGP.001"), "original\r\nfirst\r\n");
  EXPECT_EQ(tree.Read("c/ACAD/ACAD_PGP.OLD"), "original\r\nfirst\r\nsecond\r\n");
  EXPECT_EQ(tree.Read("c/ACAD/ACAD.PGP"), "original\r\nfirst\r\nsecond\r\nthird\r\n");
}

// The stray .OLD is still numbered, but with no current file no new .OLD is made, and the new file
// holds only the added line.
TEST(BackupAndReopen, AnOldBackupWithoutTheFile) {
  InstallerTree tree;
  tree.Write("c/ACAD/ACAD_PGP.OLD", "old\r\n");
  ASSERT_EQ(RunInInstaller(tree, "", [] { RewriteAcadPgp("C:\\ACAD", "new"); }).exitCode, 0);
  EXPECT_EQ(FileNames(tree.Path("c/ACAD")), (std::set<std::string>{"ACAD.PGP", "ACAD_PGP.000"}));
  EXPECT_EQ(tree.Read("c/ACAD/ACAD.PGP"), "new\r\n");
}

// The numbered copies of MORVA.LSP use the eight-character stem MORVA_LS, not the MORVALSP name of
// its .OLD file. The existing 000 pushes the copy to 001.
TEST(NumberOldBackup, MorvaLspBackupsKeepEightCharacters) {
  InstallerTree tree;
  tree.Write("c/MORVA/MORVALSP.OLD", "old\r\n");
  tree.Write("c/MORVA/MORVA_LS.000", "older\r\n");
  ASSERT_EQ(RunInInstaller(tree, "", [] { NumberOldBackup("C:\\MORVA", kMorvaLspFile); }).exitCode, 0);
  EXPECT_EQ(FileNames(tree.Path("c/MORVA")), (std::set<std::string>{"MORVA_LS.000", "MORVA_LS.001"}));
  EXPECT_EQ(tree.Read("c/MORVA/MORVA_LS.001"), "old\r\n");
}

// When the run is stopped while the new file is half written, the current file must still hold its
// old contents.
TEST(BackupAndReopen, AnAbortWhileWritingLeavesTheFileAsItWas) {
  InstallerTree tree;
  tree.Write("c/ACAD/ACAD.PGP", "original\r\n");
  const InstallerRun run = RunInInstaller(tree, "", [] {
    NumberOldBackup("C:\\ACAD", kAcadPgpFile);
    BackupAndReopen("C:\\ACAD", kAcadPgpFile);
    OutText.WriteLn("half of the new file");
    QuitInstaller(1, kExitFileError);
  });
  EXPECT_EQ(run.exitCode, kExitFileError);
  EXPECT_EQ(FileNames(tree.Path("c/ACAD")), (std::set<std::string>{"ACAD.PGP", "ACAD_PGP.OLD"}));
  // Two files, as on DOS, so that a change to one leaves the other.
  for (const char* name : {"ACAD.PGP", "ACAD_PGP.OLD"}) {
    EXPECT_EQ(tree.Read(std::string("c/ACAD/") + name), "original\r\n") << name;
    // A link count of 1 shows that the backup is a separate file, not a second name for the same
    // data.
    EXPECT_EQ(fs::hard_link_count(tree.Path(std::string("c/ACAD/") + name)), 1u) << name;
  }
}

}  // namespace
