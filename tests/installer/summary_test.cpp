// The configuration summary, the completion message and the printed record.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/text.h"
#include "config/completion.h"
#include "dialogue/dialogue.h"
#include "dialogue/editor_settings.h"
#include "dialogue/run_state.h"
#include "dialogue/summary.h"
#include "installer/main_flow.h"
#include "support/installer_run.h"

namespace {

// Shows the summary at row 12 after the start-up and a change of settings.
void ShowWith(InstallerTree& tree, const std::function<void()>& change) {
  // The lambda's steps run in order: start-up, then the change, so the summary reflects settings
  // set after start-up; then ClearBody(0), where 0 names no summary row, so no entry is marked.
  EXPECT_EQ(RunAsInstaller(tree, "", [&] {
    StartInstaller();
    change();
    ClearBody(0);
  }).exitCode, 0);
}

TEST(Summary, DefaultsBeforeAnyQuestion) {
  InstallerTree tree;
  ShowWith(tree, [] {});
  const char* rows[] = {
      " AutoLISP use : R10+Ext/386     Printer      : LPT1        ",
      " Translation  : Enabled         Spell cache  : 511         ",
      " Sort order   : Columns         Memory mgmt. : N/A         ",
      " Accelerator  : N/A             Coordinates  : Insert point",
      " Insert mode  : Overwrite       Text pitch   : 1.6190      ",
      " AutoIndent   : On              Table tol.   : 1.0000      ",
      " Tab size/mode: 8/Smart         Restore file : Disabled    ",
      " Word wrap/col: Off/78          Batch file   : Not used    ",
      " Squeeze      : On              Reset ports  : Disabled    ",
      " Video mode   : Default         ACAD.PGP     : Add MORVA   ",
      " Mouse        : Enabled         ACAD.LSP     : Add & Modify",
  };
  // Each row is 59 cells of text: a 28-cell entry at column 1, three spaces, and a 28-cell entry
  // at column 32 (cells 32 to 59). Adding 21 spaces reaches column 80, so the whole row, and its
  // 0x31 attribute, is checked.
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(crt::ReadChars(80, 12 + i, 1), rows[i] + std::string(21, ' ')) << "row " << 12 + i;
    EXPECT_TRUE(CellsHaveAttr(12 + i, 1, 80, 0x31));
  }
}

// Row and column give where an entry starts. The 16-cell label comes first, so the value fills
// columns column+16 to column+27.
struct ValueCase {
  const char* what;
  std::function<void()> change;
  int row, column;
  const char* value;
};

TEST(Summary, ValueTexts) {
  auto& s = EditorSettings;
  // Where a case sets two flags, it shows which one the summary names: mono over colour, colour
  // over EGA/VGA. Memory mgmt. reads N/A for AutoLispKind 2 even when enabled, and a pitch of 1e20
  // still fills only its 12 cells.
  const ValueCase cases[] = {
      {"regular AutoLISP", [&] { s.AutoLispKind = 1; }, 12, 1, "R9+ Regular "},
      {"memory mgmt. for regular", [&] { s.AutoLispKind = 1; }, 14, 32, "Enabled     "},
      {"memory mgmt. off", [&] { s.AutoLispKind = 1; s.MemoryManagement = false; }, 14, 32,
       "Disabled    "},
      {"memory mgmt. for extended",
       [&] { s.AutoLispKind = 2; s.MemoryManagement = true; }, 14, 32, "N/A         "},
      {"fixed tabs", [&] { s.TabSize = 12; s.SmartTabs = false; }, 18, 1, "12/Fixed    "},
      {"wrap at 254", [&] { s.WordWrap = true; s.WrapColumn = 254; }, 19, 1, "On/254      "},
      {"squeeze off", [&] { s.Squeeze = false; }, 20, 1, "Off         "},
      {"sorted by rows", [&] { s.SortOrder = 'R'; }, 14, 1, "Rows        "},
      {"sorted as picked", [&] { s.SortOrder = 'P'; }, 14, 1, "Picked      "},
      {"mono goes first", [&] { s.ForceColor = s.ForceMono = true; }, 21, 1, "Mono        "},
      {"colour before EGA", [&] { s.ForceColor = s.ForceEgaVga = true; }, 21, 1, "Color       "},
      {"EGA/VGA", [&] { s.ForceEgaVga = true; }, 21, 1, "EGA/VGA     "},
      {"printer", [&] { s.PrinterPort = "COM2"; }, 12, 32, "COM2        "},
      {"lower left", [&] { s.InsertPointSort = false; }, 15, 32, "LLH coord.  "},
      {"pitch rounded", [&] { s.TextPitch = 1.23456; }, 16, 32, "1.2346      "},
      {"huge pitch kept in its cells", [&] { s.TextPitch = 1e20; }, 16, 32, "100000000000"},
      {"tolerance", [&] { s.TableTolerance = 0.1; }, 17, 32, "0.1000      "},
      {"batch file", [&] { s.UseBatchFile = true; }, 19, 32, "Used        "},
      {"no ACAD.PGP", [&] { s.AcadPgpStatus = false; }, 21, 32, "Not added   "},
      {"ACAD.LSP kept", [&] { s.RemoveOldFunctions = false; }, 22, 32, "Add w/o Mod."},
      {"no ACAD.LSP", [&] { s.AcadLspStatus = false; }, 22, 32, "Not added   "},
  };
  // Each case gets its own tree and its own run, and only that case's change is applied after
  // start-up.
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.what);
    InstallerTree tree;
    ShowWith(tree, c.change);
    // For an entry at column 32, this reads cells 48 to 59, and the next check reads cells 60 to
    // 62.
    EXPECT_EQ(crt::ReadChars(12, c.row, c.column + 16), c.value);
    // Nothing spills beyond the entry's 28 cells.
    EXPECT_EQ(crt::ReadChars(3, c.row, c.column + 28), "   ");
  }
}

// The accelerator entry is at row 15, column 1. Speeds 0 and 1 both read Slow. On the FB machine
// the entry is N/A unless the safeguard is overridden, and then it shows the speed even though
// AcceleratorOff is set.
TEST(Summary, AcceleratorTexts) {
  struct AcceleratorCase {
    const char* bios;  // FC,01 can set the rate; FB cannot
    bool off, override, permanent;
    std::int16_t speed;
    const char* value;
  };
  const AcceleratorCase cases[] = {
      {"FC,01,01/10/86", false, false, true, 0, "Slow/Perm   "},
      {"FC,01,01/10/86", false, false, true, 2, "Med/Perm    "},
      {"FC,01,01/10/86", false, false, true, 3, "Fast/Perm   "},
      {"FC,01,01/10/86", false, false, false, 1, "Slow        "},
      {"FC,01,01/10/86", false, false, false, 2, "Med         "},
      {"FC,01,01/10/86", false, false, false, 3, "Fast        "},
      {"FC,01,01/10/86", true, false, true, 3, "Disabled    "},
      {"FB,00,01/10/86", false, false, true, 3, "N/A         "},
      {"FB,00,01/10/86", true, true, true, 3, "Fast/Perm   "},
  };
  for (const AcceleratorCase& c : cases) {
    SCOPED_TRACE(std::string(c.bios) + " speed " + std::to_string(c.speed));
    InstallerTree tree;
    tree.SetEnv("MORVA_BIOS", c.bios);
    ShowWith(tree, [&] {
      EditorSettings.AcceleratorOff = c.off;
      EditorSettings.SafeguardOverride = c.override;
      EditorSettings.SpeedPermanent = c.permanent;
      EditorSettings.AcceleratorSpeed = c.speed;
    });
    // Column 17 is the entry's column 1 plus its 16-cell label.
    EXPECT_EQ(crt::ReadChars(12, 15, 17), c.value);
  }
}

// ClearBody(row) with RunState.MarkedColumn paints 28 cells from that column in 0x71 and every
// other summary cell in 0x31. For row 15, column 1, cells 1 to 28 are marked.
TEST(Summary, MarkedLine) {
  struct MarkCase {
    int row, column;
  };
  for (const MarkCase& c : {MarkCase{12, 32}, MarkCase{15, 1}, MarkCase{22, 32}}) {
    SCOPED_TRACE("row " + std::to_string(c.row) + " column " + std::to_string(c.column));
    InstallerTree tree;
    EXPECT_EQ(RunAsInstaller(tree, "", [&] {
      StartInstaller();
      RunState.MarkedColumn = c.column;
      ClearBody(c.row);
    }).exitCode, 0);
    for (int row = 12; row <= 22; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const bool marked = row == c.row && column >= c.column && column < c.column + 28;
        ASSERT_EQ(crt::CellAt(row, column).attr, marked ? 0x71 : 0x31)
            << "row " << row << " column " << column;
      }
    }
  }
}

// Columns 67 to 80 lie past the summary's 59 cells. Text and attribute written there before
// ClearBody must survive it.
TEST(Summary, LeavesOtherCellsOfItsRowsAlone) {
  InstallerTree tree;
  EXPECT_EQ(RunAsInstaller(tree, "", [&] {
    StartInstaller();
    crt::WriteAt(13, 67, " MORVA.EXE    ", 0x71);
    ClearBody(0);
  }).exitCode, 0);
  // Reads 14 cells starting at column 67, which runs to column 80.
  EXPECT_EQ(crt::ReadChars(14, 13, 67), " MORVA.EXE    ");
  EXPECT_TRUE(CellsHaveAttr(13, 67, 80, 0x71));
}

// Runs the completion after the start-up; files copied earlier are listed
// in columns 67 to 80, as the copy stage leaves them.
int Complete(InstallerTree& tree, const std::string& keys, const std::function<void()>& before) {
  // The copied-files caption and list are written before ClearBody, so the summary is drawn beside
  // them. The printed record then carries them, because it copies whole screen rows.
  return RunInInstaller(tree, keys, [&] {
    before();
    crt::WriteAt(12, 67, " Copied files ", RunState.ScreenColors.CaptionAttr);
    crt::WriteAt(13, 67, " MORVA.EXE    ", RunState.ScreenColors.BodyAttr);
    ClearBody(0);
    CompleteRun();
  }).exitCode;
}

// The prompt's default is N, so Enter prints nothing and the device file is never created.
TEST(CompleteRun, EnterSkipsThePrintout) {
  InstallerTree tree;
  const std::string device = tree.Path("lpt1.out").string();
  tree.SetEnv("MORVA_LPT1", device);
  EXPECT_EQ(Complete(tree, "<Enter>", [] {}), 0);
  EXPECT_EQ(InstallerRun::Row(3),
            " Installation is complete.  Changes to MORVA's default screen colors can be");
  EXPECT_EQ(InstallerRun::Row(4),
            " made by changing to the MORVA directory and running the MORVACFG program.");
  EXPECT_EQ(InstallerRun::Row(5),
            " If you wish, you may print a record of this MORVA configuration to the");
  EXPECT_EQ(InstallerRun::Row(6), " default printer.");
  EXPECT_EQ(InstallerRun::Row(8), " Print configuration record to LPT1? [y/N]");
  EXPECT_FALSE(fs::exists(device));
}

// The record is four CRLFs, the heading with the kind and date, a blank line, the directory, and a
// blank line. Then come rows 12 to 22 as read from the screen after the run, each 80 cells plus
// CRLF, and a closing form feed.
std::string ExpectedRecord(const std::string& kind) {
  std::string record = "\r\n\r\n\r\n\r\n MORVA v4.03 " + kind +
                       " 03/14/92.\r\n\r\n MORVA Directory: C:\\MORVA\r\n\r\n";
  for (int row = 12; row <= 22; ++row) record += crt::ReadChars(80, row, 1) + "\r\n";
  return record + "\f";
}

// The port chosen in EditorSettings decides which environment variable names the device. The setup
// kind decides the word in the heading.
TEST(CompleteRun, PrintsTheRecordToThePort) {
  struct PrintCase {
    const char* port;
    const char* variable;
    SetupKind kind;
    const char* kindText;
  };
  const PrintCase cases[] = {
      {"LPT1", "MORVA_LPT1", SetupKind::Installation, "installation"},
      {"COM2", "MORVA_COM2", SetupKind::Configuration, "configuration"},
  };
  // In the expected row 12, the summary's 59 cells are followed by 7 spaces and the caption at
  // column 67; for LPT1 the port is padded to 12 cells.
  for (const PrintCase& c : cases) {
    SCOPED_TRACE(c.port);
    InstallerTree tree;
    const std::string device = tree.Path("printer.out").string();
    tree.SetEnv(c.variable, device);
    EXPECT_EQ(Complete(tree, "y<Enter>", [&] {
      EditorSettings.PrinterPort = c.port;
      RunState.SetupMode = c.kind;
    }), 0);
    EXPECT_EQ(InstallerRun::Row(8), std::string(" Print configuration record to ") + c.port +
                                        "? [y/N] y");
    EXPECT_EQ(InstallerRun::Row(9), " Printing...");
    const std::string printed = ScratchTree::ReadHost(device);
    EXPECT_EQ(printed, ExpectedRecord(c.kindText));
    // The rows are the screen's: the summary and the list of copied files.
    EXPECT_NE(printed.find(" AutoLISP use : R10+Ext/386     Printer      : " +
                           PadRight(c.port, 12) + "        Copied files \r\n"),
              std::string::npos);
  }
}

// The device's folder does not exist, so opening it fails. The run exits with kExitPrinterError,
// the message stands alone on row 1, and the cursor is left at column 1, row 1.
TEST(CompleteRun, PrinterThatCannotBeOpened) {
  InstallerTree tree;
  tree.SetEnv("MORVA_LPT1", tree.Path("no-such-dir/lpt1").string());
  EXPECT_EQ(Complete(tree, "y<Enter>", [] {}), kExitPrinterError);
  EXPECT_EQ(InstallerRun::Row(1), " Aborted, printer error.");
  EXPECT_EQ(InstallerRun::Row(2), "");
  EXPECT_EQ(crt::WhereX(), 1);
  EXPECT_EQ(crt::WhereY(), 1);
}

TEST(CompleteRun, PrinterThatFailsAWriteOfTheRecord) {
  // Every write to /dev/full fails: the failures of the heading lines are let
  // pass, the first screen row's is not.
  InstallerTree tree;
  // /dev/full opens without error, so this case reaches the writes, unlike the one whose folder is
  // missing.
  tree.SetEnv("MORVA_LPT1", "/dev/full");
  EXPECT_EQ(Complete(tree, "y<Enter>", [] {}), kExitPrinterError);
  EXPECT_EQ(InstallerRun::Row(1), " Aborted, printer error.");
  EXPECT_EQ(crt::WhereX(), 1);
  EXPECT_EQ(crt::WhereY(), 1);
}

}  // namespace
