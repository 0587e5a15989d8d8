// The ACAD.LSP stage on a scratch drive: what each old file becomes, the
// removal messages, protected files, the parenthesis error, the directory
// typed in when the search found none, and the files a full disk leaves.
#include <gtest/gtest.h>

#include "acad/acad_editing.h"
#include "acad_stage_run.h"
#include "support/file_size_limit.h"

namespace {

// The editor's MORVA.LSP in C:\MORVA, and the block it gives.
const std::string kMorvaLsp = DosLines({
    ";MORVA.LSP of the tests",
    "(SETQ MORVAL \"A:/\")",
    "",
    "(DEFUN C:CE () (ZNPLSP \"ZNPE40\"))",
    "(PRINC) ;END OF FILE",
});
// The block every edited ACAD.LSP is expected to end with: it opens with an empty line and the
// begin marker, and its lines differ from MORVA.LSP's. The MORVAL path becomes C:/MORVA/ with a
// comment, and both the empty line and the (PRINC) line are dropped.
const std::string kBlock = DosLines({
    "",
    ";MORVA Version 4.03 Installation begins.",
    ";MORVA.LSP of the tests",
    "(SETQ MORVAL \"C:/MORVA/\") ;MORVA's Lisp file directory, see MORVA Manual",
    "(DEFUN C:CE () (ZNPLSP \"ZNPE40\"))",
    ";MORVA Version 4.03 Installation ends.",
});

// The two stage questions in order, the first answered by Enter; the script stops at the removal
// question, so each caller appends its answer.
const std::string kQuestions =
    "<?Continue with automatic ACAD.LSP installation? [Y/n]><Enter>"
    "<?Do you want MORVA to remove the old functions? [Y/n]>";
// Both questions and the one file's question answered by Enter.
const std::string kAcceptOne =
    kQuestions + "<Enter><?File (1) of (1) ACAD.LSP files found.>"
                 "<?Install MORVA in C:\\ACAD\\ACAD.LSP? [Y/n]><Enter>";

void EditLsp() { EditAcadLspFiles(); }

void WriteMorvaLsp(InstallerTree& tree) { tree.Write("c/MORVA/MORVA.LSP", kMorvaLsp); }

// A user routine that no case removes, so its line marks what is kept.
const std::string kUserRoutine = "(DEFUN C:ZW () (COMMAND \"ZOOM\" \"W\"))";

TEST(AcadLsp, OldFileLosesTheEditorsRoutinesAndGainsTheBlock) {
  // Over 300 characters, past the first 255 in which keys are looked for.
  const std::string longKept = "(SETQ TEXT \"" + std::string(300, 't') + "\")";
  struct LspCase {
    const char* name;
    std::string old;
    std::string kept;     // what remains of the old file
    std::string message;  // row 8 afterwards
  };
  // Each case gives the old ACAD.LSP, what of it stays before the block, and row 8 afterwards,
  // empty where no removal message is shown. Parentheses count inside comments too: '(DEFUN C:CN
  // (A) ; see :)' balances on its own line, so only that line goes and its body stays. Lines after
  // a Ctrl-Z are dropped. A head that starts past column 255 is not found and stays.
  const LspCase cases[] = {
      {"a one-line routine", DosLines({kUserRoutine, "(defun c:ce () (princ))", "; after"}),
       DosLines({kUserRoutine, "; after"}), " Removing existing C:CE function from ACAD.LSP."},
      {"a routine of ten lines, up to its closing line",
       DosLines({"(DEFUN C:CC (/ A B)", "  (SETQ A 1)", "  (SETQ B (+ A 1))", "  (IF (> B A)",
                 "    (PRINC \"more\")", "    (PRINC \"less\")", "  )", "  (COMMAND \"REGEN\")",
                 "  (PRINC)", ")", kUserRoutine}),
       DosLines({kUserRoutine}), " Removing existing C:CC function from ACAD.LSP."},
      {"a head whose comment closes it early",
       DosLines({"(DEFUN C:CN (A) ; see :)", "  (PRINC A)", ")"}), DosLines({"  (PRINC A)", ")"}),
       " Removing existing C:CN function from ACAD.LSP."},
      {"a head after a comment with an unbalanced parenthesis",
       DosLines({"; was :) (DEFUN C:CE ()", "  (PRINC)", ")"}), DosLines({"  (PRINC)", ")"}),
       " Removing existing C:CE function from ACAD.LSP."},
      {"a commented-out head", DosLines({";(DEFUN C:CI ()", ";  (PRINC)", ";)", kUserRoutine}),
       DosLines({kUserRoutine}), " Removing existing C:CI function from ACAD.LSP."},
      {"settings lines of any case, and comments that begin with the product word",
       DosLines({"(SETQ MORVAP 1.619)", "  (setq morvap 2)", ";(SETQ MORVAM T)", ";MORVA notes",
                 ";morva notes", "; MORVA stays", "(SETQ MORVAXYZ 1)"}),
       DosLines({"; MORVA stays"}), ""},
      {"silent heads",
       DosLines({"(DEFUN C:CE31 () (PRINC))", "(DEFUN C:MORVAX ()", "  (PRINC))",
                 "(defun znpc40 (a) a)", "(DEFUN ZNPC40(A) A)", "(DEFUN C:CEX () (PRINC))"}),
       DosLines({"(DEFUN ZNPC40(A) A)", "(DEFUN C:CEX () (PRINC))"}), ""},
      {"the heads are tried in their order",
       DosLines({"(DEFUN C:CA () (PRINC)) (DEFUN C:CR () (PRINC))"}), "",
       " Removing existing C:CR function from ACAD.LSP."},
      {"the last message stays",
       DosLines({"(DEFUN C:CE () 1)", "(DEFUN C:CEA () 2)", "(DEFUN C:CS () 3)"}), "",
       " Removing existing C:CEA function from ACAD.LSP."},
      {"a file that ends inside a routine", DosLines({kUserRoutine, "(DEFUN C:CR ()", "  (PRINC)"}),
       DosLines({kUserRoutine}), " Removing existing C:CR function from ACAD.LSP."},
      {"an earlier block", DosLines({kUserRoutine}) + kBlock, DosLines({kUserRoutine, ""}),
       " Removing existing C:CE function from ACAD.LSP."},
      {"blank and empty lines stay", DosLines({"", "   ", kUserRoutine}),
       DosLines({"", "   ", kUserRoutine}), ""},
      {"LF line ends and a Ctrl-Z", kUserRoutine + "\n(DEFUN C:CP () 1)\n\x1a(DEFUN C:X ()\n",
       DosLines({kUserRoutine}), ""},
      // Lines are carried whole and every parenthesis of them counts; keys
      // are looked for in the first 255 characters.
      {"long lines",
       DosLines({longKept, "(DEFUN C:CM () (PRINC \"" + std::string(300, 'm') + "\"))", kUserRoutine,
                 std::string(256, ' ') + "(DEFUN C:CE () 1)"}),
       DosLines({longKept, kUserRoutine, std::string(256, ' ') + "(DEFUN C:CE () 1)"}), ""},
  };
  // Each case runs on a fresh tree, with C:\ACAD as the only ACAD.LSP directory and every question
  // answered by Enter.
  for (const LspCase& c : cases) {
    SCOPED_TRACE(c.name);
    InstallerTree tree;
    WriteMorvaLsp(tree);
    tree.Write("c/ACAD/ACAD.LSP", c.old);
    // The ACAD.PGP tests fill the list before the ACAD.LSP one; here only the ACAD.LSP directory
    // list is given.
    const InstallerRun run = RunAcadStage(tree, kAcceptOne, {}, {"C:\\ACAD"}, EditLsp);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // The kept lines come first and the block after them.
    EXPECT_EQ(tree.Read("c/ACAD/ACAD.LSP"), c.kept + kBlock);
    // The backup holds the old file byte for byte, LF ends and Ctrl-Z included.
    EXPECT_EQ(tree.Read("c/ACAD/ACAD_LSP.OLD"), c.old);
    // Exactly these two files: nothing else is left in the directory.
    EXPECT_EQ(FileNames(tree.Path("c/ACAD")), (std::set<std::string>{"ACAD.LSP", "ACAD_LSP.OLD"}));
    EXPECT_EQ(InstallerRun::Row(3), " Installing MORVA in C:\\ACAD\\ACAD.LSP...");
    EXPECT_EQ(InstallerRun::Row(8), c.message);
    // Row 22 is the summary's ACAD.LSP entry; with removal chosen it reads Add & Modify.
    EXPECT_EQ(SummaryValue(22), "Add & Modify");
  }
}

// N at the removal question keeps every line, even a removable head, a MORVAP setting and an
// earlier block, so a second block is appended.
TEST(AcadLsp, WithoutRemovalEverythingIsCopied) {
  InstallerTree tree;
  WriteMorvaLsp(tree);
  const std::string old =
      DosLines({"(DEFUN C:CE () (PRINC)) ; :)", "(SETQ MORVAP 1.0)", "", "  x"}) + kBlock;
  tree.Write("c/ACAD/ACAD.LSP", old);
  // N answers the removal question, and the second Enter answers the file's question.
  const InstallerRun run =
      RunAcadStage(tree, kQuestions + "N<Enter><Enter>", {}, {"C:\\ACAD"}, EditLsp);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  // old already ends with kBlock, so the file ends with two blocks.
  EXPECT_EQ(tree.Read("c/ACAD/ACAD.LSP"), old + kBlock);
  EXPECT_EQ(SummaryValue(22), "Add w/o Mod.");
  // The N answer is kept in EditorSettings.RemoveOldFunctions.
  EXPECT_FALSE(EditorSettings.RemoveOldFunctions);
}

TEST(AcadLsp, AnswersDecideWhichFilesAreEdited) {
  struct AnswerCase {
    const char* keys;
    bool firstEdited, secondEdited;
    const char* summary;
  };
  // N at the first question skips both the removal question and every file. The third case answers
  // Enter to removal, N to C: and Enter to D:. The last says n to removal and then accepts both
  // files, so the summary reads Add w/o Mod.
  const AnswerCase cases[] = {
      // No removal question after N.
      {"<?installation? [Y/n]>N<Enter>", false, false, "Not added   "},
      {"<Enter><Enter><?File (1) of (2)>N<Enter><?File (2) of (2)>N<Enter>", false, false,
       "Not added   "},
      {"<Enter><Enter>N<Enter><?Install MORVA in D:\\ACAD\\ACAD.LSP? [Y/n]><Enter>", false, true,
       "Add & Modify"},
      {"<Enter>n<Enter><Enter><Enter>", true, true, "Add w/o Mod."},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.keys);
    InstallerTree tree;
    WriteMorvaLsp(tree);
    // One line in each file with nothing to remove, so an edited file is that line followed by
    // kBlock.
    tree.Write("c/ACAD/ACAD.LSP", "; first\r\n");
    tree.Write("d/ACAD/ACAD.LSP", "; second\r\n");
    const InstallerRun run = RunAcadStage(tree, c.keys, {}, {"C:\\ACAD", "D:\\ACAD"}, EditLsp);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(tree.Read("c/ACAD/ACAD.LSP"), c.firstEdited ? "; first\r\n" + kBlock : "; first\r\n");
    // A backup is made only for a file that is edited.
    EXPECT_EQ(tree.Exists("c/ACAD/ACAD_LSP.OLD"), c.firstEdited);
    EXPECT_EQ(tree.Read("d/ACAD/ACAD.LSP"), c.secondEdited ? "; second\r\n" + kBlock : "; second\r\n");
    EXPECT_EQ(SummaryValue(22), c.summary);
    // Columns 32 to 59 of row 22 carry attribute 0x71 whatever was answered.
    EXPECT_TRUE(CellsHaveAttr(22, 32, 59, 0x71));
  }
}

TEST(AcadLsp, StageTexts) {
  // The script ends at a question, so the screen stays as the question
  // shows it.
  struct TextCase {
    const char* keys;
    int row;
    const char* text;
  };
  // An empty script stops at the first question, "<Enter>" at the removal question; row 9 shows
  // the question it stopped at.
  const TextCase cases[] = {
      {"", 3, " Your ACAD.LSP file will now be automatically edited to add the MORVA demand"},
      {"", 8, " on your system.  MORVA saves a backup of each original, named ACAD_LSP.OLD."},
      {"", 9, " Continue with automatic ACAD.LSP installation? [Y/n]"},
      {"<Enter>", 3, " When editing your ACAD.LSP files, this installation program can automatically"},
      {"<Enter>", 7, " any conflicting routines.  Regardless, MORVA saves a backup of each original."},
      {"<Enter>", 9, " Do you want MORVA to remove the old functions? [Y/n]"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.text);
    InstallerTree tree;
    // The run ends with 3 at the unanswered question, before any file is touched.
    EXPECT_EQ(RunAcadStage(tree, c.keys, {}, {"C:\\ACAD"}, EditLsp).exitCode, 3);
    EXPECT_EQ(InstallerRun::Row(c.row), c.text);
  }
}

// A file counts as protected when its first line starts, in any case and with nothing before it,
// with the whole AUTOCAD PROTECTED LISP FILE; anything may follow, as the cases show.
TEST(AcadLsp, ProtectedFilesAreLeftAlone) {
  struct FirstLineCase {
    std::string firstLine;
    bool isProtected;
  };
  const FirstLineCase cases[] = {
      {"AutoCAD PROTECTED LISP file", true},
      {"autocad protected lisp FILE and more", true},
      {"AUTOCAD PROTECTED LISP FILE\x1a\x01\x02", true},
      {" AutoCAD PROTECTED LISP file", false},
      {"AUTOCAD PROTECTED LISP", false},
      {"AUTOCAD PROTECTED LISP FIL", false},
  };
  for (const FirstLineCase& c : cases) {
    SCOPED_TRACE(c.firstLine);
    InstallerTree tree;
    WriteMorvaLsp(tree);
    // The second line has bytes above 0x7F and three unclosed parentheses: a protected file is
    // left as it is, and an unprotected one is still edited with exit code 0.
    const std::string old = c.firstLine + "\r\n\x80\x91garbage(((\r\n";
    tree.Write("c/ACAD/ACAD.LSP", old);
    std::string keys = kAcceptOne;
    // Only a protected file brings a pause, answered by x.
    if (c.isProtected) keys += "<?Press any key to continue.>x";
    const InstallerRun run = RunAcadStage(tree, keys, {}, {"C:\\ACAD"}, EditLsp);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    if (c.isProtected) {
      EXPECT_EQ(tree.Read("c/ACAD/ACAD.LSP"), old);
      // No backup is made for a protected file.
      EXPECT_EQ(FileNames(tree.Path("c/ACAD")), std::set<std::string>{"ACAD.LSP"});
      EXPECT_EQ(InstallerRun::Row(3), " C:\\ACAD\\ACAD.LSP is a protected file.");
      EXPECT_EQ(InstallerRun::Row(4),
                " The demand loading routines for MORVA's lisp interface cannot be installed");
      EXPECT_EQ(InstallerRun::Row(5),
                " in this file.  You can still manually load MORVA by typing (LOAD\"MORVA\") at");
      EXPECT_EQ(InstallerRun::Row(6), " the AutoCAD command prompt.");
      EXPECT_EQ(InstallerRun::Row(7), "");
      EXPECT_EQ(InstallerRun::Row(8), " Press any key to continue.");
      EXPECT_EQ(SummaryValue(22), "Not added   ");
    } else {
      EXPECT_EQ(tree.Read("c/ACAD/ACAD_LSP.OLD"), old);
      EXPECT_EQ(SummaryValue(22), "Add & Modify");
    }
  }
}

TEST(AcadLsp, ProtectedFileAmongOthers) {
  // The stage goes on after a protected file, and the summary shows the
  // file that was edited.
  InstallerTree tree;
  WriteMorvaLsp(tree);
  tree.Write("c/ACAD/ACAD.LSP", "AUTOCAD PROTECTED LISP FILE\r\n");
  tree.Write("d/ACAD/ACAD.LSP", "; d\r\n");
  // The first Enter answers the removal question and the second file 1's question; x ends the
  // protected-file pause and the last Enter accepts file 2.
  const InstallerRun run = RunAcadStage(
      tree, kQuestions + "<Enter><Enter><?Press any key>x<?File (2) of (2)><Enter>", {},
      {"C:\\ACAD", "D:\\ACAD"}, EditLsp);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(tree.Read("c/ACAD/ACAD.LSP"), "AUTOCAD PROTECTED LISP FILE\r\n");
  EXPECT_EQ(tree.Read("d/ACAD/ACAD.LSP"), "; d\r\n" + kBlock);
  EXPECT_EQ(SummaryValue(22), "Add & Modify");
}

TEST(AcadLsp, ParenthesisErrorKeepsThePreviousFile) {
  struct ErrorCase {
    std::string old;
    const char* name;
  };
  // In the first case the ':)' in the comment closes one parenthesis too many, since comments
  // count; the second has an extra closing parenthesis in its code.
  const ErrorCase cases[] = {
      {DosLines({kUserRoutine, "(DEFUN C:CE () (PRINC)) ; :)", "; after"}), "C:CE"},
      {DosLines({"(DEFUN C:MORVA2 ()", "  (PRINC))) ; one too many"}), "C:MORVA.."},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    InstallerTree tree;
    WriteMorvaLsp(tree);
    tree.Write("c/ACAD/ACAD.LSP", c.old);
    tree.Write("c/ACAD/ACAD_LSP.OLD", "; older\r\n");
    const InstallerRun run = RunAcadStage(tree, kAcceptOne, {}, {"C:\\ACAD"}, EditLsp);
    EXPECT_EQ(run.exitCode, kExitParenthesisError);
    const std::string name = c.name;
    EXPECT_EQ(InstallerRun::Row(1),
              " Found parentheses error in existing " + name + " routine in your ACAD.LSP file.");
    EXPECT_EQ(InstallerRun::Row(2),
              " Manually remove " + name + " from your ACAD.LSP file and run MORVAIN again.");
    // The cursor is left on row 2, the message's last row.
    EXPECT_EQ(crt::WhereY(), 2);
    // The file is unchanged, yet its backup was made before the error, and the earlier
    // ACAD_LSP.OLD was kept as ACAD_LSP.000.
    EXPECT_EQ(tree.Read("c/ACAD/ACAD.LSP"), c.old);
    EXPECT_EQ(tree.Read("c/ACAD/ACAD_LSP.OLD"), c.old);
    EXPECT_EQ(tree.Read("c/ACAD/ACAD_LSP.000"), "; older\r\n");
    EXPECT_EQ(FileNames(tree.Path("c/ACAD")),
              (std::set<std::string>{"ACAD.LSP", "ACAD_LSP.OLD", "ACAD_LSP.000"}));
  }
}

// The directory field is offered filled with the ACAD.PGP stage's last directory, or empty when
// that stage set none.
TEST(AcadLsp, DirectoryTypedInWhenTheSearchFoundNone) {
  struct TypedCase {
    const char* name;
    std::string pgpDir;  // the ACAD.PGP stage's last directory
    const char* offered;
  };
  const TypedCase cases[] = {
      {"after a skipped ACAD.PGP stage", "", " ACAD.LSP Directory:"},
      {"after an ACAD.PGP directory", "D:\\", " ACAD.LSP Directory: D:\\"},
  };
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(c.name);
    InstallerTree tree;
    WriteMorvaLsp(tree);
    // C:\ACAD exists but holds no ACAD.LSP, and no directory is passed as found.
    tree.Dir("c/ACAD");
    const std::string keys = kQuestions + "<Enter><?An ACAD.LSP file was not found on your system.>"
                                          "<?" + c.offered + ">C:\\ACAD<Enter>";
    // The last argument sets the ACAD.PGP stage's directory for this run's stage to offer.
    const InstallerRun run = RunAcadStage(tree, keys, {}, {}, EditLsp,
                                          [&] { AcadEditing.AcadPgpDir = c.pgpDir; });
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // A new file is the block alone, and no backup is made for it.
    EXPECT_EQ(tree.Read("c/ACAD/ACAD.LSP"), kBlock);
    EXPECT_EQ(FileNames(tree.Path("c/ACAD")), std::set<std::string>{"ACAD.LSP"});
    // The typed directory becomes the one ACAD.LSP directory and the stage's last one.
    EXPECT_EQ(AcadDirs.AcadLspDirs, AcadDirList{"C:\\ACAD"});
    EXPECT_EQ(AcadEditing.AcadLspDir, "C:\\ACAD");
  }
}

TEST(AcadLsp, EmptyProposalAsksForADirectory) {
  // Enter on the empty field offered is no directory.
  InstallerTree tree;
  WriteMorvaLsp(tree);
  // Enter on the empty field brings the Retry or Quit prompt, and Q quits the installer.
  const InstallerRun run = RunAcadStage(
      tree, kQuestions + "<Enter><Enter><?No directory specified.  Retry or Quit? [R/q]>Q<Enter>", {},
      {}, EditLsp);
  EXPECT_EQ(run.exitCode, kExitQuitAtPrompt);
  EXPECT_EQ(InstallerRun::Row(1), " MORVA Installation aborted.");
}

TEST(AcadLsp, FullDiskStopsWithEveryFileWhole) {
  // A file with LF line ends grows by half when it is written with CR LF:
  // its backup fits where the new file does not, and the new file outgrows
  // the output buffer, so the copy fails at a copied line.
  std::string lfLines;
  // 50000 lines of 2 bytes make 100000 bytes, which grow to 150000 with CR LF.
  for (int i = 0; i < 50000; ++i) lfLines += "X\n";
  // One short line, for the case where the write fails at the close.
  const std::string small = DosLines({"; " + std::string(60, 's')});
  struct FullCase {
    const char* name;
    std::string old;  // D:\ACAD's ACAD.LSP, or none
    std::size_t limit;
    int code;
    bool backupMade;
  };
  // The backup case's limit is one byte under the old file, so not even the backup fits (code 23).
  // At exactly its size the backup fits but the 150000-byte new file fails (code 30). For the
  // small file and the new file, the limit is one byte short of what they would hold with the
  // block (code 40).
  const FullCase cases[] = {
      {"the backup", lfLines, lfLines.size() - 1, 23, false},
      {"a copied line", lfLines, lfLines.size(), 30, true},
      {"the closing of a small file", small, small.size() + kBlock.size() - 1, 40, true},
      {"a new file", "", kBlock.size() - 1, 40, false},
  };
  for (const FullCase& c : cases) {
    SCOPED_TRACE(c.name);
    InstallerTree tree;
    WriteMorvaLsp(tree);
    tree.Dir("c/ACAD");
    // An empty old means D:\ACAD has no ACAD.LSP, so the stage makes a new one there.
    if (c.old.empty()) tree.Dir("d/ACAD");
    else tree.Write("d/ACAD/ACAD.LSP", c.old);
    // An earlier backup, expected as ACAD_LSP.000 in every case.
    tree.Write("d/ACAD/ACAD_LSP.OLD", "; older\r\n");
    // Where the block alone fits, C:\ACAD gets it before D:\ACAD fails.
    const bool blockFits = kBlock.size() <= c.limit;
    const AcadDirList dirs = blockFits ? AcadDirList{"C:\\ACAD", "D:\\ACAD"} : AcadDirList{"D:\\ACAD"};
    InstallerRun run{};
    {
      // The limit holds only within this scope, so it is gone for the reads that follow.
      FileSizeLimit limit(c.limit);
      run = RunAcadStage(tree, kQuestions + "<Enter><Enter>", {}, dirs, EditLsp);
    }
    EXPECT_EQ(run.exitCode, kExitFileError);
    // Row 1 shows the file error message for the code of the step that failed.
    EXPECT_EQ(InstallerRun::Row(1), FileErrorMessage(c.code));
    if (blockFits) EXPECT_EQ(tree.Read("c/ACAD/ACAD.LSP"), kBlock);
    else EXPECT_TRUE(FileNames(tree.Path("c/ACAD")).empty());
    EXPECT_EQ(tree.Read("d/ACAD/ACAD_LSP.000"), "; older\r\n");
    std::set<std::string> files = {"ACAD_LSP.000"};
    if (!c.old.empty()) {
      files.insert("ACAD.LSP");
      // EXPECT_TRUE on == does not print the strings, which can be 100000 bytes, when it fails.
      EXPECT_TRUE(tree.Read("d/ACAD/ACAD.LSP") == c.old);
    }
    if (c.backupMade) {
      files.insert("ACAD_LSP.OLD");
      // When the backup was made, it holds the old file whole.
      EXPECT_TRUE(tree.Read("d/ACAD/ACAD_LSP.OLD") == c.old);
    }
    // Nothing else, such as a partial new file, is left in D:\ACAD.
    EXPECT_EQ(FileNames(tree.Path("d/ACAD")), files);
  }
}

}  // namespace
