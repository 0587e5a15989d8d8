// The installer's run as a whole: the frame, the first question, the
// distribution check, the status line, the aborts and the final screen.
#include <gtest/gtest.h>

#include <string>

#include "dialogue/dialogue.h"
#include "dialogue/run_state.h"
#include "dos/drive_services.h"
#include "installer/main_flow.h"
#include "support/installer_run.h"

namespace {

const std::string kTitle =
    " MORVAIN v4.03 MORVA Installation/Configuration     For AutoCAD R9 to R12 on DOS";

TEST(MainFlow, FrameInEachVideoMode) {
  struct ModeCase {
    const char* mode;
    std::uint8_t title, body, status, summary;
  };
  const ModeCase cases[] = {
      {"3", 0x1F, 0x71, 0x1B, 0x31},
      {"1", 0x1F, 0x71, 0x1B, 0x31},
      {"7", 0x70, 0x07, 0x07, 0x07},
      {"2", 0x70, 0x07, 0x07, 0x07},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(std::string("video mode ") + c.mode);
    InstallerTree tree;
    tree.SetEnv("MORVA_VIDEO_MODE", c.mode);
    // The empty script ends the run at the first question, frame in place.
    EXPECT_EQ(RunWholeInstaller(tree, "").exitCode, 3);
    EXPECT_EQ(crt::ReadChars(80, 1, 1), kTitle);
    EXPECT_TRUE(CellsHaveAttr(1, 1, 80, c.title));
    for (int row = 2; row <= 10; ++row) EXPECT_TRUE(CellsHaveAttr(row, 1, 80, c.body));
    EXPECT_EQ(crt::ReadChars(80, 11, 1),
              std::string(25, ' ') + "MORVA INSTALLATION  03/14/92" + std::string(27, ' '));
    EXPECT_TRUE(CellsHaveAttr(11, 1, 80, c.status));
    for (int row = 12; row <= 22; ++row) EXPECT_TRUE(CellsHaveAttr(row, 1, 80, c.summary));
    for (int row = 23; row <= 25; ++row) EXPECT_TRUE(CellsHaveAttr(row, 1, 80, 0x07));
    EXPECT_EQ(InstallerRun::Row(3),
              " Welcome to the MORVA v4.03 Installation/Configuration program.  If you are");
    EXPECT_EQ(InstallerRun::Row(6), " to modify its defaults, choose Configuration.");
    EXPECT_EQ(InstallerRun::Row(8), " Installation or Configuration? [I/c]");
    EXPECT_EQ(InstallerRun::Row(12).substr(0, 28), " AutoLISP use : R10+Ext/386 ");
  }
}

TEST(MainFlow, TypematicJudgement) {
  struct BiosCase {
    std::uint8_t model, submodel;
    const char* romDate;
    bool capable;
  };
  const BiosCase cases[] = {
      {0xFC, 0x00, "01/10/84", false}, {0xFC, 0x00, "06/10/85", false},
      {0xFC, 0x00, "11/14/85", false}, {0xFC, 0x00, "11/15/85", true},
      {0xFC, 0x00, "01/10/86", true},  {0xFC, 0x00, "12/31/99", true},
      {0xFC, 0x01, "01/10/84", true},  {0xFC, 0x04, "01/10/84", true},
      {0xFC, 0x05, "01/10/84", true},  {0xFC, 0x02, "01/10/84", false},
      {0xF8, 0x00, "01/10/84", true},  {0xFA, 0x00, "01/10/84", true},
      {0xFF, 0x00, "12/31/90", false}, {0xFE, 0x00, "12/31/90", false},
      {0xFD, 0x00, "12/31/90", false}, {0xFB, 0x00, "12/31/90", false},
      {0xF9, 0x00, "12/31/90", false},
  };
  for (const BiosCase& c : cases) {
    EXPECT_EQ(JudgeTypematic(c.model, c.submodel, c.romDate), c.capable)
        << std::hex << int(c.model) << "," << int(c.submodel) << " " << c.romDate;
  }
}

TEST(MainFlow, BiosBytesReachTheSummary) {
  // The judgement is read from the machine: an early AT shows N/A for the
  // accelerator, a late one the default speed.
  for (const auto& [bios, accelerator] :
       {std::pair{"FC,00,06/10/85", "N/A         "}, std::pair{"FC,00,11/15/85", "Slow/Perm   "}}) {
    InstallerTree tree;
    tree.SetEnv("MORVA_BIOS", bios);
    EXPECT_EQ(RunWholeInstaller(tree, "").exitCode, 3);
    EXPECT_EQ(crt::ReadChars(12, 15, 17), accelerator) << bios;
  }
}

TEST(MainFlow, InvalidFirstAnswerIsAskedAgain) {
  InstallerTree tree;
  WriteDistribution(tree, "a");
  EXPECT_EQ(RunWholeInstaller(tree, "x<Enter>").exitCode, 3);
  EXPECT_EQ(InstallerRun::Row(8), " Installation or Configuration? [I/c]");
  EXPECT_EQ(InstallerRun::Row(9), " Invalid response.");
}

TEST(MainFlow, CtrlCEndsTheRun) {
  const char* scripts[] = {
      "<Ctrl-C>",                            // at the first question
      "<Enter><Enter>C:\\MOR<Ctrl-C>",       // in the directory field
      "<Enter><Enter>Q:\\X<Enter><Break>",   // at the not-found question
      "<Enter><Enter><Ins>C:<Ctrl-C>",       // with the insert cursor shown
  };
  for (const char* keys : scripts) {
    SCOPED_TRACE(keys);
    InstallerTree tree;
    WriteDistribution(tree, "a");
    EXPECT_EQ(RunWholeInstaller(tree, keys).exitCode, kExitBreak);
    EXPECT_EQ(InstallerRun::Row(1), "^C");
    EXPECT_EQ(InstallerRun::Row(2), "MORVA installation aborted.");
    for (int row = 3; row <= 25; ++row) EXPECT_EQ(InstallerRun::Row(row), "");
    EXPECT_TRUE(CellsHaveAttr(1, 1, 80, 0x07));
    EXPECT_EQ(crt::WhereX(), 1);
    EXPECT_EQ(crt::WhereY(), 2);
    // The cursor has the shape it had when the installer started.
    const crt::CursorState cursor = crt::SaveCursor();
    EXPECT_EQ(cursor.startLine, RunState.SavedCursor.startLine);
    EXPECT_EQ(cursor.endLine, RunState.SavedCursor.endLine);
    EXPECT_FALSE(cursor.hidden);
    EXPECT_EQ(dos::CurrentDrive(), 0);
    std::string current;
    EXPECT_TRUE(dos::GetCurrentDirectory(0, current));
    EXPECT_EQ(current, "A:\\");
  }
}

TEST(MainFlow, CtrlCPutsBackTheStartDriveAndDirectory) {
  // The question that MORVA.LSP is missing is asked while C:\MORVA is current.
  InstallerTree tree;
  tree.Dir("c/MORVA");
  const std::string keys = "c<Enter><Enter>C:\\MORVA<Enter><?MORVA.LSP not found><Ctrl-C>";
  EXPECT_EQ(RunWholeInstaller(tree, keys).exitCode, kExitBreak);
  EXPECT_EQ(InstallerRun::Row(2), "MORVA installation aborted.");
  EXPECT_EQ(dos::CurrentDrive(), 0);
  std::string current;
  EXPECT_TRUE(dos::GetCurrentDirectory(0, current));
  EXPECT_EQ(current, "A:\\");
}

TEST(MainFlow, QuitPutsBackTheStartDirectoryDespiteAFailedFileStep) {
  // A break while a failed file step has not been examined yet must still
  // leave the user where the installer was started.
  InstallerTree tree;
  tree.Dir("a/SUB");
  tree.Dir("c/WORK");
  EXPECT_EQ(RunAsInstaller(tree, "<Ctrl-C>", [] {
    StartInstaller();
    dos::ChangeDirectory("A:\\SUB");
    dos::ChangeDirectory("C:\\WORK");
    InText.Assign("C:\\MISSING.TXT");
    InText.Reset();
    char character;
    ReadKeyCode(character);
  }).exitCode, kExitBreak);
  EXPECT_EQ(InstallerRun::Row(1), "^C");
  EXPECT_EQ(dos::CurrentDrive(), 0);
  std::string current;
  EXPECT_TRUE(dos::GetCurrentDirectory(0, current));
  EXPECT_EQ(current, "A:\\");
}

TEST(MainFlow, MissingDistributionFileStopsTheInstallation) {
  for (const std::string& missing : kRequiredFiles) {
    SCOPED_TRACE(missing);
    InstallerTree tree;
    WriteDistribution(tree, "a", missing);
    EXPECT_EQ(RunWholeInstaller(tree, "<Enter>").exitCode, kExitFilesMissing);
    EXPECT_EQ(InstallerRun::Row(1),
              " Installation requires the following files on the default drive/directory:");
    EXPECT_EQ(InstallerRun::Row(2),
              " MORVA.EXE, MORVA.OVR, MORVAIN.EXE, MORVACFG.EXE, MORVA.LSP, MORVA40X.LSP,");
    EXPECT_EQ(InstallerRun::Row(3),
              " ZNPC40.LSP, ZNPE40.LSP, ZNPJ40.LSP, ZNPM40.LSP, ZNPP40.LSP and ZNPR40.LSP.");
    EXPECT_EQ(InstallerRun::Row(4), " One or more is missing - INSTALLATION ABORTED.");
    EXPECT_EQ(InstallerRun::Row(5), "");
    EXPECT_EQ(crt::WhereX(), 1);
    EXPECT_EQ(crt::WhereY(), 4);
  }
}

TEST(MainFlow, StatusLineNamesTheRun) {
  struct StatusCase {
    const char* keys;
    const char* startDir;
    const char* status;
  };
  const StatusCase cases[] = {
      // An Installation into another directory, created on the way.
      {"<Enter><Enter>c:\\morva<Enter>c<Enter>", "a",
       "MORVA INSTALLATION TO C:\\MORVA  03/14/92"},
      // An Installation into the distribution's own directory copies nothing.
      {"<Enter><Enter>A:\\<Enter>", "a", "CHANGING CONFIGURATION IN A:\\  03/14/92"},
      {"<Enter><Enter>C:\\<Enter>", "c", "CHANGING CONFIGURATION IN C:\\  03/14/92"},
      // A Configuration needs no distribution files where it starts.
      {"c<Enter><Enter>C:\\EDITOR<Enter>", "d", "CHANGING CONFIGURATION IN C:\\EDITOR  03/14/92"},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.keys);
    InstallerTree tree;
    WriteDistribution(tree, "a");
    WriteDistribution(tree, "c");
    tree.Write("c/EDITOR/MORVA.LSP", "(PRINC) ;END OF FILE\r\n");
    // The run goes on to the next question and ends there with the script.
    EXPECT_EQ(RunWholeInstaller(tree, c.keys, c.startDir).exitCode, 3);
    const std::string status = c.status;
    const int left = (80 - static_cast<int>(status.size())) / 2;
    EXPECT_EQ(crt::ReadChars(80, 11, 1),
              std::string(left, ' ') + status + std::string(80 - left - status.size(), ' '));
    EXPECT_TRUE(CellsHaveAttr(11, 1, 80, 0x1B));
  }
}

TEST(MainFlow, AutoLispQuestionOffersExtended) {
  InstallerTree tree;
  WriteDistribution(tree, "a");
  EXPECT_EQ(RunWholeInstaller(tree, "<Enter>").exitCode, 3);
  EXPECT_EQ(InstallerRun::Row(3),
            " MORVA works with both 286 and 386 DOS versions of AutoCAD R9 through R12.");
  EXPECT_EQ(InstallerRun::Row(7), "      or AutoCAD 386 R10 or later.");
  EXPECT_EQ(InstallerRun::Row(8), " Enter 1 or 2: 2");
  // The AutoLISP line of the summary is marked while the question is open.
  EXPECT_TRUE(CellsHaveAttr(12, 1, 28, 0x71));
  EXPECT_TRUE(CellsHaveAttr(12, 29, 80, 0x31));
}

TEST(MainFlow, FailedFileStepNamesItsCode) {
  InstallerTree tree;
  tree.Write("c/KEEP.TXT", "old\r\n");
  const int code = RunAsInstaller(tree, "", [] {
    StartInstaller();
    // A file being written when the run aborts must not take its name, nor
    // replace the file it was to replace.
    OutText.Assign("C:\\KEEP.TXT");
    OutText.Rewrite();
    OutText.WriteLn("half written");
    InText.Assign("C:\\MISSING.TXT");
    InText.Reset();
    CheckIo(26);
  }).exitCode;
  EXPECT_EQ(code, kExitFileError);
  EXPECT_EQ(InstallerRun::Row(1), " Sorry, MORVAIN has been aborted: File error 26.");
  EXPECT_EQ(InstallerRun::Row(2), "");
  EXPECT_EQ(crt::WhereX(), 1);
  EXPECT_EQ(crt::WhereY(), 1);
  EXPECT_EQ(tree.Read("c/KEEP.TXT"), "old\r\n");
}

TEST(MainFlow, CheckIoPassesWhenNothingFailed) {
  InstallerTree tree;
  tree.Write("c/THERE.TXT", "line\r\n");
  bool passed = false;
  EXPECT_EQ(RunAsInstaller(tree, "", [&] {
    StartInstaller();
    InText.Assign("C:\\THERE.TXT");
    InText.Reset();
    CheckIo(24);
    InText.Close();
    passed = true;
  }).exitCode, 0);
  EXPECT_TRUE(passed);
}

TEST(MainFlow, FinalScreenAfterConfiguration) {
  InstallerTree tree;
  WriteDistribution(tree, "a");
  // Enter keeps every offered answer, whatever questions come before the
  // print question; the keys left over are never read.
  std::string keys = "c<Enter><Enter><Enter>";
  for (int i = 0; i < 60; ++i) keys += "<Enter>";
  EXPECT_EQ(RunWholeInstaller(tree, keys).exitCode, 0);
  EXPECT_EQ(InstallerRun::Row(1), " MORVA v4.03 configuration completed 03/14/92.");
  EXPECT_EQ(InstallerRun::Row(2), " MORVA Directory: A:\\");
  EXPECT_EQ(crt::ReadChars(59, 3, 1),
            " AutoLISP use : R10+Ext/386     Printer      : LPT1        ");
  EXPECT_EQ(crt::ReadChars(28, 13, 1), " Mouse        : Enabled     ");
  for (int row = 1; row <= 25; ++row) EXPECT_TRUE(CellsHaveAttr(row, 1, 80, 0x07));
  for (int row = 14; row <= 25; ++row) EXPECT_EQ(InstallerRun::Row(row), "");
  EXPECT_EQ(crt::WhereX(), 1);
  EXPECT_EQ(crt::WhereY(), 14);
}

TEST(MainFlow, InstallationWithoutADictionaryRunsToItsFinalScreen) {
  // The distribution lacks MORVA.DIC: Quit at the dictionary's question
  // leaves " No MORVA.DIC " in the file list, and the run goes on with the
  // copied MORVA.LSP to its end.
  InstallerTree tree;
  WriteDistribution(tree, "a");
  std::string keys = "<Enter><Enter>C:\\NEW<Enter>c<Enter><Enter>q<Enter><?No MORVA.DIC>";
  for (int i = 0; i < 60; ++i) keys += "<Enter>";
  const InstallerRun run = RunWholeInstaller(tree, keys);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(InstallerRun::Row(1), " MORVA v4.03 installation completed 03/14/92.");
  EXPECT_EQ(InstallerRun::Row(2), " MORVA Directory: C:\\NEW");
  EXPECT_EQ(crt::ReadChars(28, 3, 1), " AutoLISP use : R10+Ext/386 ");
  EXPECT_EQ(crt::WhereY(), 14);
  EXPECT_EQ(tree.Read("c/NEW/MORVA.CFG"), "/E78\r\n/PLPT1\r\n");
  for (const char* written : {"c/NEW/MORVALSP.OLD", "c/NEW/MORVA.SCR", "c/NEW/MORVA4.BAT"}) {
    EXPECT_TRUE(tree.Exists(written)) << written;
  }
  EXPECT_FALSE(tree.Exists("c/NEW/MORVA.DIC"));
}

}  // namespace
