// MORVA.LSP read back and rewritten, MORVA.SCR and MORVA4.BAT, on a scratch
// drive.
#include <gtest/gtest.h>


#include "config/lisp_settings.h"
#include "config/startup_files.h"
#include "dialogue/dialogue.h"
#include "support/file_size_limit.h"
#include "support/installer_run.h"
#include "support/line_lengths.h"

namespace {

const std::string kLongLine = "(DEFUN C:LONG () (PRINC \"" + std::string(300, 'z') + "\"))";

// A MORVA.LSP as a distribution could ship it.
const std::string kOldLsp = DosLines({
    ";MORVA.LSP",
    "   (SETQ MORVAP 1.5) ;pitch",
    "(SETQ MORVAT 1.0)",
    "",
    ";(SETQ MORVAM T)",
    "(SETQ MORVAS NIL)",
    "  ",
    "(setq morvar t)",
    "(SETQ MORVAC NIL)",
    "(SETQ MORVAB T)",
    "(SETQ MORVAL \"A:/\")",
    "   (SETQ MORVAD NIL)",
    kLongLine,
    "(PRINC) ;END OF FILE",
});

// The same file rewritten for C:\MORVA with the settings the tests give.
const std::vector<std::string> kRewrittenLines = {
    ";MORVA.LSP",
    "(SETQ MORVAP 1.6190) ;Text pitch factor, default 1.619, range 1.0 to 2.0",
    "(SETQ MORVAT 1.0000) ;Table tolerance factor, default 1.5, range 0.1 to 2.0",
    "(SETQ MORVAM T) ;Disable memory management, T = disable, NIL = enable",
    "(SETQ MORVAS NIL) ;Sort by LLH coordinates, T = LLH, NIL = insert point",
    "(SETQ MORVAR T) ;Enable restore files, T = enable, NIL = disable",
    "(SETQ MORVAC NIL) ;Enable COM port resets, T = enable, NIL = disable",
    "(SETQ MORVAB T) ;T = R10 Ext. AutoLISP/AutoCAD 386, NIL = R9/R10 Reg. AutoLISP",
    "(SETQ MORVAL \"C:/MORVA/\") ;MORVA's Lisp file directory, see MORVA Manual",
    "(SETQ MORVAD \"C:/MORVA/\") ;MORVA's Read/Write Directory, see MORVA Manual",
    kLongLine,
};

void PrepareSettings() {
  EditorSettings.AutoLispKind = 2;
  EditorSettings.MemoryManagement = false;
  EditorSettings.RestoreFeature = true;
}

TEST(ReadLispSettings, ReadsTheKeysOfTheFile) {
  InstallerTree tree;
  tree.Write("c/MORVA/MORVA.LSP", DosLines({"(SETQ MORVAP 1.25) ;c", kLongLine + "(SETQ MORVAS T)",
                                            "(SETQ MORVAT abc)", "(setq morvas t)",
                                            "(SETQ MORVAC T)"}));
  ASSERT_EQ(RunInInstaller(tree, "", [] { ReadLispSettings(); }).exitCode, 0);
  EXPECT_EQ(EditorSettings.TextPitch, 1.25);
  EXPECT_EQ(EditorSettings.TableTolerance, 0);
  EXPECT_TRUE(EditorSettings.InsertPointSort);
  EXPECT_TRUE(EditorSettings.ComPortResets);
}

TEST(WriteStartupFiles, RewritesTheLispFileAndWritesTheStartupFiles) {
  InstallerTree tree;
  tree.Write("c/MORVA/MORVA.LSP", kOldLsp);
  const InstallerRun run = RunInInstaller(tree, "", [] {
    PrepareSettings();
    WriteStartupFiles();
  });
  ASSERT_EQ(run.exitCode, 0);
  std::vector<std::string> expected = kRewrittenLines;
  expected.push_back("(PRINC) ;END OF FILE");
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.LSP"), DosLines(expected));
  EXPECT_EQ(tree.Read("c/MORVA/MORVALSP.OLD"), kOldLsp);
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.SCR"), ".PLOT D\r\n\x03 ZNPCOM\r\n");
  EXPECT_EQ(tree.Read("c/MORVA/MORVA4.BAT"), "@ECHO OFF\r\nC:\\MORVA\\MORVA %1\r\n");
  EXPECT_EQ(InstallerRun::Row(3), " Updating C:\\MORVA\\MORVA.LSP...");
}

TEST(WriteStartupFiles, KeepsAnExistingBatchFileAndReplacesTheScript) {
  InstallerTree tree;
  tree.Write("c/MORVA.LSP", DosLines({"(SETQ MORVAL NIL)"}));
  tree.Write("c/MORVA.SCR", "old script\r\n");
  tree.Write("c/MORVA4.BAT", "@ECHO OFF\r\nMOUSE\r\nC:\\MORVA %1\r\n");
  ASSERT_EQ(RunInInstaller(tree, "", [] {
              RunState.InstallDir = "C:\\";
              EditorSettings.PlotterNone = true;
              WriteStartupFiles();
            }).exitCode, 0);
  EXPECT_EQ(tree.Read("c/MORVA.LSP"),
            DosLines({"(SETQ MORVAL \"C:/\") ;MORVA's Lisp file directory, see MORVA Manual"}));
  EXPECT_EQ(tree.Read("c/MORVA.SCR"), ".PLOT D\r\n\x03ZNPCOM\r\n");
  EXPECT_EQ(tree.Read("c/MORVA4.BAT"), "@ECHO OFF\r\nMOUSE\r\nC:\\MORVA %1\r\n");
}

TEST(WriteStartupFiles, WithoutTheLispFileNothingIsWritten) {
  InstallerTree tree;
  ASSERT_EQ(RunInInstaller(tree, "", [] { WriteStartupFiles(); }).exitCode, 0);
  EXPECT_TRUE(FileNames(tree.Path("c/MORVA")).empty());
}

TEST(CopyLispSettings, MarkedBlockFollowsWhatIsAlreadyWritten) {
  InstallerTree tree;
  tree.Write("c/MORVA/MORVA.LSP", kOldLsp);
  tree.Dir("c/ACAD");
  ASSERT_EQ(RunInInstaller(tree, "", [] {
              PrepareSettings();
              OutText.Assign("C:\\ACAD\\ACAD.LSP");
              OutText.Rewrite();
              OutText.WriteLn("(DEFUN S::STARTUP ())");
              InText.Assign("C:\\MORVA\\MORVA.LSP");
              InText.Reset();
              CopyLispSettings(true);
              CheckIo(99);
            }).exitCode, 0);
  std::vector<std::string> expected = {"(DEFUN S::STARTUP ())", "",
                                       ";MORVA Version 4.03 Installation begins."};
  expected.insert(expected.end(), kRewrittenLines.begin(), kRewrittenLines.end());
  expected.push_back(";MORVA Version 4.03 Installation ends.");
  EXPECT_EQ(tree.Read("c/ACAD/ACAD.LSP"), DosLines(expected));
}

// Each line of every length is dropped, rewritten or kept whole, a piece at
// a time, as its start decides; a line of blanks goes however long it is,
// and one with text after its blanks stays.
TEST(WriteStartupFiles, LinesOfEveryLengthAreRewrittenOrKeptWhole) {
  for (const std::size_t n : kLineLengths) {
    SCOPED_TRACE(n);
    const std::string blanks = std::string(n / 2, ' ') + std::string(n - n / 2, '\0'),
                      textAfter = std::string(n, '\t') + "(FOO)", kept(n, 'k'),
                      lateKey = ";" + std::string(n, 'x') + "(SETQ MORVAT 1)";
    InstallerTree tree;
    const std::string old = DosLines({blanks, textAfter, "(SETQ MORVAP 2.0) ;" + std::string(n, 'z'), kept,
                                      lateKey, "(PRINC) ;END OF FILE"});
    tree.Write("c/MORVA/MORVA.LSP", old);
    ASSERT_EQ(RunInInstaller(tree, "", [] {
                PrepareSettings();
                WriteStartupFiles();
              }).exitCode, 0);
    // The key of the last but one line is seen while it ends by character 255.
    std::vector<std::string> expected = {textAfter, kRewrittenLines[1]};
    if (n > 0) expected.push_back(kept);
    expected.push_back(n + 14 <= 255 ? kRewrittenLines[2] : lateKey);
    expected.push_back("(PRINC) ;END OF FILE");
    EXPECT_TRUE(tree.Read("c/MORVA/MORVA.LSP") == DosLines(expected));
    EXPECT_TRUE(tree.Read("c/MORVA/MORVALSP.OLD") == old);
  }
}

TEST(WriteStartupFiles, AFullDiskKeepsTheLispFile) {
  InstallerTree tree;
  // Just under the 64K that the output gathers before it writes, with room
  // on the disk for its backup. Its settings lines grow when they are
  // rewritten, so the first 64K written cross the limit, at a kept line.
  std::string big = kOldLsp;
  while (big.size() + 103 < 65534) big += DosLines({";" + std::string(100, 'k')});
  tree.Write("c/MORVA/MORVA.LSP", big);
  InstallerRun run{};
  {
    FileSizeLimit limit(big.size() + 1);
    run = RunInInstaller(tree, "", [] { WriteStartupFiles(); });
  }
  EXPECT_EQ(run.exitCode, kExitFileError);
  EXPECT_EQ(InstallerRun::Row(1), FileErrorMessage(30));
  EXPECT_EQ(FileNames(tree.Path("c/MORVA")), (std::set<std::string>{"MORVA.LSP", "MORVALSP.OLD"}));
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.LSP"), big);
  EXPECT_EQ(tree.Read("c/MORVA/MORVALSP.OLD"), big);
}

// The backup is a copy, so a disk without room for it stops the run at the
// backup step, before anything has changed.
TEST(WriteStartupFiles, ADiskWithoutRoomForTheBackupChangesNothing) {
  InstallerTree tree;
  tree.Write("c/MORVA/MORVA.LSP", kOldLsp);
  InstallerRun run{};
  {
    FileSizeLimit limit(kOldLsp.size() - 1);
    run = RunInInstaller(tree, "", [] { WriteStartupFiles(); });
  }
  EXPECT_EQ(run.exitCode, kExitFileError);
  EXPECT_EQ(InstallerRun::Row(1), FileErrorMessage(23));
  EXPECT_EQ(FileNames(tree.Path("c/MORVA")), std::set<std::string>{"MORVA.LSP"});
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.LSP"), kOldLsp);
}

TEST(WriteStartupFiles, AFullDiskKeepsTheOldScript) {
  InstallerTree tree;
  tree.Write("c/MORVA/MORVA.LSP", ";x\r\n");
  tree.Write("c/MORVA/MORVA.SCR", "old\r\n");
  InstallerRun run{};
  {
    // MORVA.LSP fits; the 19 bytes of MORVA.SCR do not.
    FileSizeLimit limit(10);
    run = RunInInstaller(tree, "", [] { WriteStartupFiles(); });
  }
  EXPECT_EQ(InstallerRun::Row(1), FileErrorMessage(40));
  EXPECT_EQ(FileNames(tree.Path("c/MORVA")),
            (std::set<std::string>{"MORVA.LSP", "MORVALSP.OLD", "MORVA.SCR"}));
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.SCR"), "old\r\n");
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.LSP"), ";x\r\n");
}

}  // namespace
