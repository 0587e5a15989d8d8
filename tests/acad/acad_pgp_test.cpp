// The ACAD.PGP stage on a scratch drive: what each old file becomes, the
// questions, the directory typed in when the search found none, and the
// files a full disk leaves.
#include <gtest/gtest.h>

#include "acad/acad_editing.h"
#include "acad_stage_run.h"
#include "program/program.h"
#include "support/file_size_limit.h"

namespace {

// The two command lines every edited ACAD.PGP is expected to end with, for the install directory
// C:\MORVA without the batch file.
const std::string kPair = DosLines({"MORVA!,C:\\MORVA\\MORVA /A,300000,,0",
                                    "MORVAX,C:\\MORVA\\MORVA /X,300000,,4"});

// Enter at the first question and at the one file's question.
const std::string kAcceptOne =
    "<?Continue with automatic ACAD.PGP installation? [Y/n]><Enter>"
    "<?File (1) of (1) ACAD.PGP files found.><?Install MORVA in C:\\ACAD\\ACAD.PGP? [Y/n]><Enter>";

void EditPgp() { EditAcadPgpFiles(); }

TEST(AcadPgp, OldFileBecomesItsLinesAndOnePair) {
  // About 320 characters, past the 255 the case below names.
  const std::string longLine = "LONG,LONG.EXE,28000,*" + std::string(300, 'p') + ": ,0";
  struct PgpCase {
    const char* name;
    std::string old;
    std::string expected;
  };
  // Every line whose first word begins with MORVA goes, in any case and after blanks, MORVATEST
  // included. Other lines stay in order, and the pair is appended once. Everything after a Ctrl-Z
  // is dropped. An empty file becomes the pair alone, and a last line without a line end gets CR
  // LF.
  const PgpCase cases[] = {
      {"earlier MORVA lines in any case and indentation go",
       DosLines({"DIR,DIR,28000,Files: ,0", "MORVA!,C:\\OLD\\MORVA /A,300000,,0",
                 "   morvax,C:\\OLD\\MORVA /X,300000,,4", "MORVATEST,X.EXE,0,,", "TYPE,TYPE,28000,File: ,0",
                 "MORVA!,C:\\OLD\\MORVA /A,300000,,0"}),
       DosLines({"DIR,DIR,28000,Files: ,0", "TYPE,TYPE,28000,File: ,0"}) + kPair},
      {"a line of blanks stays, an empty line goes",
       DosLines({"; header", "   ", "", "SH,,28000,*DOS Command: ,0", ""}),
       DosLines({"; header", "   ", "SH,,28000,*DOS Command: ,0"}) + kPair},
      {"LF line ends", "; header\nSH,,28000,*DOS Command: ,0\n",
       DosLines({"; header", "SH,,28000,*DOS Command: ,0"}) + kPair},
      {"Ctrl-Z ends the file", "; header\r\nSH,,28000,*DOS Command: ,0\r\n\x1aMORVA garbage\r\nX\r\n",
       DosLines({"; header", "SH,,28000,*DOS Command: ,0"}) + kPair},
      {"no line end at the end", "; header\r\nSH,,28000,*DOS Command: ,0",
       DosLines({"; header", "SH,,28000,*DOS Command: ,0"}) + kPair},
      {"only MORVA lines", kPair, kPair},
      {"an empty file", "", kPair},
      // A line is carried whole; its key is where a 255-character line has
      // it, so a command name past that stays.
      {"long lines", DosLines({longLine, std::string(260, ' ') + "MORVA!,X"}),
       DosLines({longLine, std::string(260, ' ') + "MORVA!,X"}) + kPair},
  };
  // Each old file sits in C:\ACAD, the one ACAD.PGP directory found, and both questions are
  // answered by Enter.
  for (const PgpCase& c : cases) {
    SCOPED_TRACE(c.name);
    InstallerTree tree;
    tree.Write("c/ACAD/ACAD.PGP", c.old);
    const InstallerRun run = RunAcadStage(tree, kAcceptOne, {"C:\\ACAD"}, {}, EditPgp);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(tree.Read("c/ACAD/ACAD.PGP"), c.expected);
    // The backup is the old file unchanged, LF ends and Ctrl-Z included.
    EXPECT_EQ(tree.Read("c/ACAD/ACAD_PGP.OLD"), c.old);
    EXPECT_EQ(FileNames(tree.Path("c/ACAD")), (std::set<std::string>{"ACAD.PGP", "ACAD_PGP.OLD"}));
    EXPECT_EQ(InstallerRun::Row(3), " Installing MORVA in C:\\ACAD\\ACAD.PGP...");
    // Row 21 is the summary's ACAD.PGP entry, padded like the others to 12 characters.
    EXPECT_EQ(SummaryValue(21), "Add MORVA   ");
  }
}

TEST(AcadPgp, CommandLinesNameTheEditorOrItsBatchFile) {
  struct LinesCase {
    const char* installDir;
    bool batchFile;
    std::string pair;
  };
  const LinesCase cases[] = {
      {"C:\\MORVA", false, kPair},
      {"C:\\MORVA", true,
       DosLines({"MORVA!,C:\\MORVA\\MORVA4 /A,300000,,0", "MORVAX,C:\\MORVA\\MORVA4 /X,300000,,4"})},
      {"C:\\", false, DosLines({"MORVA!,C:\\MORVA /A,300000,,0", "MORVAX,C:\\MORVA /X,300000,,4"})},
      {"D:\\TOOLS\\ED", true,
       DosLines({"MORVA!,D:\\TOOLS\\ED\\MORVA4 /A,300000,,0", "MORVAX,D:\\TOOLS\\ED\\MORVA4 /X,300000,,4"})},
  };
  for (const LinesCase& c : cases) {
    SCOPED_TRACE(std::string(c.installDir) + (c.batchFile ? " with batch file" : ""));
    InstallerTree tree;
    tree.Write("c/ACAD/ACAD.PGP", "; old\r\n");
    // The last argument sets the install directory and the batch-file choice for the stage to
    // read.
    const InstallerRun run = RunAcadStage(tree, kAcceptOne, {"C:\\ACAD"}, {}, EditPgp, [&] {
      RunState.InstallDir = c.installDir;
      EditorSettings.UseBatchFile = c.batchFile;
    });
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(tree.Read("c/ACAD/ACAD.PGP"), "; old\r\n" + c.pair);
  }
}

TEST(AcadPgp, AnswersDecideWhichFilesAreEdited) {
  struct AnswerCase {
    const char* keys;
    bool firstEdited, secondEdited;
    const char* summary;
  };
  // N at the first question skips every file. The third case declines C: and accepts D:. Y and y
  // are taken like Enter.
  const AnswerCase cases[] = {
      {"N<Enter>", false, false, "Not added   "},
      {"<Enter><?File (1) of (2)>N<Enter><?File (2) of (2)>n<Enter>", false, false, "Not added   "},
      {"<Enter>N<Enter><?Install MORVA in D:\\ACAD\\ACAD.PGP? [Y/n]><Enter>", false, true,
       "Add MORVA   "},
      {"Y<Enter><Enter>y<Enter>", true, true, "Add MORVA   "},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.keys);
    InstallerTree tree;
    tree.Write("c/ACAD/ACAD.PGP", "; first\r\n");
    tree.Write("d/ACAD/ACAD.PGP", "; second\r\n");
    // Two ACAD.PGP directories, on C: and D:, asked about in that order.
    const InstallerRun run = RunAcadStage(tree, c.keys, {"C:\\ACAD", "D:\\ACAD"}, {}, EditPgp);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(tree.Read("c/ACAD/ACAD.PGP"), c.firstEdited ? "; first\r\n" + kPair : "; first\r\n");
    EXPECT_EQ(tree.Exists("c/ACAD/ACAD_PGP.OLD"), c.firstEdited);
    EXPECT_EQ(tree.Read("d/ACAD/ACAD.PGP"), c.secondEdited ? "; second\r\n" + kPair : "; second\r\n");
    // A backup is made only for a file that is edited.
    EXPECT_EQ(tree.Exists("d/ACAD/ACAD_PGP.OLD"), c.secondEdited);
    EXPECT_EQ(SummaryValue(21), c.summary);
    // The summary's ACAD.PGP entry is marked throughout the stage.
    EXPECT_TRUE(CellsHaveAttr(21, 32, 59, 0x71));
  }
}

TEST(AcadPgp, StageTexts) {
  InstallerTree tree;
  // Answering N ends the stage with exit code 0.
  const InstallerRun run = RunAcadStage(tree, "N<Enter>", {"C:\\ACAD"}, {}, EditPgp);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(InstallerRun::Row(3),
            " Your ACAD.PGP file will now be automatically edited to add the two required");
  EXPECT_EQ(InstallerRun::Row(8), " backup of each original, named ACAD_PGP.OLD.");
  // The N typed is echoed after the question on row 9.
  EXPECT_EQ(InstallerRun::Row(9), " Continue with automatic ACAD.PGP installation? [Y/n] N");
}

TEST(AcadPgp, DirectoryTypedInWhenTheSearchFoundNone) {
  // A new file holds only the pair, and is made without the per-file question.
  InstallerTree tree;
  // C:\ACAD exists with no ACAD.PGP, and no directory is passed as found.
  tree.Dir("c/ACAD");
  // The field is offered with C:\MORVA; the typed c:\acad is kept uppercased, as the checks below
  // show.
  const std::string keys =
      "<Enter><?An ACAD.PGP file was not found on your system.><? ACAD.PGP Directory: C:\\MORVA>"
      "c:\\acad<Enter>";
  const InstallerRun run = RunAcadStage(tree, keys, {}, {}, EditPgp);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(tree.Read("c/ACAD/ACAD.PGP"), kPair);
  EXPECT_EQ(FileNames(tree.Path("c/ACAD")), std::set<std::string>{"ACAD.PGP"});
  EXPECT_EQ(AcadDirs.AcadPgpDirs, AcadDirList{"C:\\ACAD"});
  // No file was found, only a directory typed, so the count stays 0.
  EXPECT_EQ(AcadDirs.AcadPgpCount, 0);
  EXPECT_EQ(AcadEditing.AcadPgpDir, "C:\\ACAD");
  EXPECT_EQ(SummaryValue(21), "Add MORVA   ");
}

TEST(AcadPgp, TypedInDirectoryWithAFileIsAskedAsTheOneFound) {
  InstallerTree tree;
  tree.Write("c/ACAD/ACAD.PGP", "; old\r\n");
  // The first Enter continues the stage; the one after the file question accepts that file.
  const std::string keys =
      "<Enter>C:\\ACAD<Enter><?File (1) of (1) ACAD.PGP files found.><Enter>";
  const InstallerRun run = RunAcadStage(tree, keys, {}, {}, EditPgp);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(tree.Read("c/ACAD/ACAD.PGP"), "; old\r\n" + kPair);
}

TEST(AcadPgp, QuitAtTheDirectoryEndsTheInstaller) {
  InstallerTree tree;
  // C:\NONE does not exist, so Retry or Quit is asked; Q ends the installer without making the
  // directory.
  const InstallerRun run =
      RunAcadStage(tree, "<Enter>C:\\NONE<Enter><?Retry or Quit? [R/q]>Q<Enter>", {}, {}, EditPgp);
  EXPECT_EQ(run.exitCode, kExitQuitAtPrompt);
  EXPECT_EQ(InstallerRun::Row(1), " MORVA Installation aborted.");
  EXPECT_FALSE(tree.Exists("c/NONE"));
}

TEST(AcadPgp, FileGoneSinceTheSearchIsMadeAgain) {
  InstallerTree tree;
  tree.Dir("c/ACAD");
  tree.Write("c/ACAD/ACAD_PGP.OLD", "; older\r\n");
  // One Enter is enough: no per-file question is asked for a file that is no longer there.
  const InstallerRun run = RunAcadStage(tree, "<Enter>", {"C:\\ACAD"}, {}, EditPgp);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(tree.Read("c/ACAD/ACAD.PGP"), kPair);
  // The old backup is numbered; no new one is made for a file that was not there.
  EXPECT_EQ(FileNames(tree.Path("c/ACAD")), (std::set<std::string>{"ACAD.PGP", "ACAD_PGP.000"}));
  EXPECT_EQ(tree.Read("c/ACAD/ACAD_PGP.000"), "; older\r\n");
}

TEST(AcadPgp, FullDiskStopsWithEveryFileWhole) {
  // A file with LF line ends grows by half when it is written with CR LF:
  // its backup fits where the new file does not, and the new file outgrows
  // the output buffer, so the copy fails at a copied line.
  std::string lfLines;
  // 100000 bytes with LF, which grow to 150000 once written with CR LF.
  for (int i = 0; i < 50000; ++i) lfLines += "X\n";
  const std::string small = "; a line that makes the file too big\r\n";
  // The pair for the install directory C:\M, which the setup callback below sets.
  const std::string pair =
      DosLines({"MORVA!,C:\\M\\MORVA /A,300000,,0", "MORVAX,C:\\M\\MORVA /X,300000,,4"});
  struct FullCase {
    const char* name;
    std::string old;  // the ACAD.PGP of D:\ACAD, or none
    std::size_t limit;
    int code;
    bool backupMade;
  };
  // The limits follow the ACAD.LSP test: one byte under the backup (code 6), exactly the backup's
  // size (code 11), and one byte short of the old file plus the pair (code 21) or of the pair
  // alone (code 21).
  const FullCase cases[] = {
      {"the backup", lfLines, lfLines.size() - 1, 6, false},
      {"a copied line", lfLines, lfLines.size(), 11, true},
      {"the closing of a small file", small, small.size() + pair.size() - 1, 21, true},
      {"a new file", "", pair.size() - 1, 21, false},
  };
  for (const FullCase& c : cases) {
    SCOPED_TRACE(c.name);
    InstallerTree tree;
    // C:\ACAD's ACAD.PGP is empty, so its edit writes the pair alone and succeeds only where the
    // pair fits.
    tree.Write("c/ACAD/ACAD.PGP", "");
    if (c.old.empty()) tree.Dir("d/ACAD");
    else tree.Write("d/ACAD/ACAD.PGP", c.old);
    tree.Write("d/ACAD/ACAD_PGP.OLD", "; older\r\n");
    // Where the pair alone fits, C:\ACAD gets its new file before D:\ACAD fails.
    const bool pairFits = pair.size() <= c.limit;
    const AcadDirList dirs = pairFits ? AcadDirList{"C:\\ACAD", "D:\\ACAD"} : AcadDirList{"D:\\ACAD"};
    InstallerRun run{};
    {
      FileSizeLimit limit(c.limit);
      run = RunAcadStage(tree, "<Enter><Enter><Enter>", dirs, {}, EditPgp,
                         [] { RunState.InstallDir = "C:\\M"; });
    }
    EXPECT_EQ(run.exitCode, kExitFileError);
    EXPECT_EQ(InstallerRun::Row(1), FileErrorMessage(c.code));
    EXPECT_EQ(tree.Read("c/ACAD/ACAD.PGP"), pairFits ? pair : "");
    // The earlier backup is kept as ACAD_PGP.000 whichever step failed.
    EXPECT_EQ(tree.Read("d/ACAD/ACAD_PGP.000"), "; older\r\n");
    std::set<std::string> files = {"ACAD_PGP.000"};
    if (!c.old.empty()) {
      files.insert("ACAD.PGP");
      EXPECT_TRUE(tree.Read("d/ACAD/ACAD.PGP") == c.old);
    }
    if (c.backupMade) {
      files.insert("ACAD_PGP.OLD");
      EXPECT_TRUE(tree.Read("d/ACAD/ACAD_PGP.OLD") == c.old);
    }
    // Nothing else, such as a partial new file, is left in D:\ACAD.
    EXPECT_EQ(FileNames(tree.Path("d/ACAD")), files);
  }
}

}  // namespace
