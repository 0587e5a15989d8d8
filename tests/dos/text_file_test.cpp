// Text files: reading lines as the programs' runtime reads them, the pending
// I/O result, and replacing a file without ever losing it.
#include "dos/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "dos/directory_search.h"
#include "support/dos_fixture.h"
#include "support/small_disk.h"

namespace {

using dos::IoResult;
using dos::TextFile;

class TextFileTest : public DosTest {
 protected:
  void SetUp() override { StartWithC(); }

  // The lines of a file as ReadLn gives them, or, with a piece size, whole,
  // read a piece at a time.
  std::vector<std::string> ReadAll(const std::string& path, std::size_t piece = 0) {
    TextFile file;
    file.Assign(path);
    file.Reset();
    std::vector<std::string> lines;
    while (!file.Eof()) {
      if (piece == 0) {
        lines.push_back(file.ReadLn());
        continue;
      }
      std::string line;
      while (!file.Eoln()) line += file.Read(piece);
      EXPECT_EQ(file.ReadLn(), "");
      lines.push_back(line);
    }
    file.Close();
    EXPECT_EQ(IoResult(), 0) << path;
    return lines;
  }

  void WriteFile(const std::string& path, const std::vector<std::string>& lines) {
    TextFile file;
    file.Assign(path);
    file.Rewrite();
    for (const auto& line : lines) file.WriteLn(line);
    file.Close();
  }

  static std::uint8_t Attributes(const std::string& path) {
    std::uint8_t attr = 0;
    EXPECT_EQ(dos::GetFileAttributes(path, attr), 0) << path;
    return attr;
  }

  // Leftover temporary files would be visible on the host.
  int HostEntries(const std::string& folder) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(tree.Path(folder))) ++count;
    return count;
  }
};

TEST_F(TextFileTest, LinesEndAtCrLfOrLfAndTheFileAtCtrlZ) {
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"crlf", "one\r\ntwo\r\n", {"one", "two"}},
      {"lf", "one\ntwo\nthree", {"one", "two", "three"}},
      {"ctrlz", "one\r\ntw\x1Ao\r\nlost\r\n", {"one", "tw"}},
      {"ctrlzend", "one\r\n\x1A", {"one"}},
      {"empties", "\r\n\n", {"", ""}},
      {"lone-cr", "a\rb\r\n", {"a", "b"}},
  };
  for (const auto& c : cases) {
    tree.Write(std::string("c/") + c.name + ".txt", c.bytes);
    EXPECT_EQ(ReadAll(std::string("C:\\") + c.name + ".txt"), c.lines) << c.name;
  }
}

TEST_F(TextFileTest, LongLinesAreCutTo255AndTheRestSkipped) {
  const std::string longLine(300, 'x');
  tree.Write("c/LONG.LSP", longLine + "\r\nnext\r\n");
  const auto lines = ReadAll("C:\\LONG.LSP");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(255, 'x'));
  EXPECT_EQ(lines[1], "next");
  EXPECT_EQ(ReadAll("C:\\LONG.LSP", 7), (std::vector<std::string>{longLine, "next"}));
}

// Lines read in pieces come whole, wherever their ends fall against the
// host reads (64 KiB) and the pieces: a CR LF split between two reads is
// one line end.
TEST_F(TextFileTest, LinesReadInPiecesComeWholeAcrossTheHostReads) {
  for (const std::size_t length : {65534u, 65535u, 65536u, 65537u, 131072u}) {
    for (const std::size_t piece : {1000u, 65536u, 70000u}) {
      const std::string line(length, 'y');
      tree.Write("c/LONG.TXT", line + "\r\nnext\r\n\r\n");
      EXPECT_EQ(ReadAll("C:\\LONG.TXT", piece), (std::vector<std::string>{line, "next", ""}))
          << length << " in pieces of " << piece;
    }
  }
}

// Whether the rest of a line holds text is told without moving on, however
// long its blanks run, beyond the host reads too.
TEST_F(TextFileTest, LineHoldsTextLooksAheadWithoutTakingAnything) {
  struct AheadCase {
    std::size_t blanks;
    std::string after;  // what follows the blanks
    bool text;
  };
  const AheadCase cases[] = {
      {0, "", false},          {0, "x", true},           {10, "\r\nx", false},     {10, "\x1Ax", false},
      {65535, "x", true},      {65536, "x", true},       {65537, "\nx", false},     {200000, "x", true},
      {200000, "", false},     {70000, "\x7F", true},   {70000, "\x20\x01", false},
  };
  for (const AheadCase& c : cases) {
    const std::string blanks = std::string(c.blanks / 2, ' ') + std::string(c.blanks - c.blanks / 2, '\0');
    tree.Write("c/BLANK.TXT", blanks + c.after);
    TextFile file;
    file.Assign("C:\\BLANK.TXT");
    file.Reset();
    EXPECT_EQ(file.LineHoldsText(), c.text) << c.blanks << " blanks";
    std::string line;
    while (!file.Eoln()) line += file.Read(4096);
    EXPECT_EQ(line, blanks + c.after.substr(0, c.after.find_first_of("\r\n\x1A"))) << c.blanks << " blanks";
    file.Close();
    EXPECT_EQ(IoResult(), 0);
  }
}

TEST_F(TextFileTest, ReadTakesPartOfALineAndLeavesTheRest) {
  tree.Write("c/PART.TXT", "/E78 rest\r\nsecond\r\n");
  TextFile file;
  file.Assign("C:\\PART.TXT");
  file.Reset();
  EXPECT_EQ(file.Read(4), "/E78");
  EXPECT_EQ(file.ReadLn(), " rest");
  EXPECT_EQ(file.ReadLn(), "second");
  EXPECT_TRUE(file.Eof());
  EXPECT_EQ(file.ReadLn(), "");
  EXPECT_EQ(IoResult(), 0);
}

TEST_F(TextFileTest, NamesMatchHostFilesInAnyCase) {
  tree.Write("c/acad/acad.pgp", "DIR,DIR,0,,0\r\n");
  EXPECT_EQ(ReadAll("c:\\ACAD\\ACAD.PGP"), std::vector<std::string>{"DIR,DIR,0,,0"});
  // Rewriting it keeps the host's spelling of the name.
  WriteFile("C:\\ACAD\\ACAD.PGP", {"NEW"});
  EXPECT_EQ(IoResult(), 0);
  EXPECT_EQ(tree.Read("c/acad/acad.pgp"), "NEW\r\n");
  EXPECT_FALSE(tree.Exists("c/acad/ACAD.PGP"));
}

TEST_F(TextFileTest, NewNamesAreCutTo83AndUpperCased) {
  WriteFile("C:\\morva_lsp.000", {"x"});
  EXPECT_EQ(IoResult(), 0);
  EXPECT_EQ(tree.Read("c/MORVA_LS.000"), "x\r\n");
  // The cut name finds the file again.
  EXPECT_EQ(ReadAll("C:\\MORVA_LSP.000"), std::vector<std::string>{"x"});
}

TEST_F(TextFileTest, APendingResultStopsEveryOperationUntilExamined) {
  tree.Write("c/A.TXT", "line\r\n");
  TextFile missing, present;
  missing.Assign("C:\\MISSING.TXT");
  missing.Reset();
  present.Assign("C:\\A.TXT");
  present.Reset();  // does nothing: the first failure is pending
  EXPECT_TRUE(dos::IoPending());
  EXPECT_FALSE(present.IsOpen());
  EXPECT_EQ(IoResult(), dos::kFileNotFound);
  EXPECT_EQ(IoResult(), 0);
  present.Reset();
  EXPECT_EQ(present.ReadLn(), "line");
  EXPECT_EQ(IoResult(), 0);
}

TEST_F(TextFileTest, WrongModesGiveTheRuntimeCodes) {
  tree.Write("c/A.TXT", "line\r\n");
  TextFile file;
  file.Assign("C:\\A.TXT");
  file.Close();
  EXPECT_EQ(IoResult(), dos::kFileNotOpen);
  file.Reset();
  file.WriteLn("x");
  EXPECT_EQ(IoResult(), dos::kFileNotOpenForOutput);
  file.Close();
  file.Rewrite();
  file.ReadLn();
  EXPECT_EQ(IoResult(), dos::kFileNotOpenForInput);
  file.Discard();
  EXPECT_EQ(tree.Read("c/A.TXT"), "line\r\n");
}

TEST_F(TextFileTest, RewriteReplacesTheFileOnlyAtClose) {
  tree.Write("c/MORVA.CFG", "/E72\r\n");
  TextFile file;
  file.Assign("C:\\MORVA.CFG");
  file.Rewrite();
  file.WriteLn("/E78");
  file.Flush();
  EXPECT_EQ(tree.Read("c/MORVA.CFG"), "/E72\r\n");  // the old file until Close
  file.Close();
  EXPECT_EQ(IoResult(), 0);
  EXPECT_EQ(tree.Read("c/MORVA.CFG"), "/E78\r\n");
  EXPECT_EQ(HostEntries("c"), 1);
}

// A user's private file must not become readable by others when it is
// rewritten.
TEST_F(TextFileTest, RewriteKeepsTheReplacedFilesPermissions) {
  for (const mode_t mode : {0600, 0640, 0664}) {
    const fs::path path = tree.Write("c/ACAD.LSP", "old\r\n");
    chmod(path.c_str(), mode);
    WriteFile("C:\\ACAD.LSP", {"new"});
    EXPECT_EQ(IoResult(), 0);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, mode) << std::oct << mode;
    EXPECT_EQ(tree.Read("c/ACAD.LSP"), "new\r\n");
  }
}

TEST_F(TextFileTest, DiscardAndDestructionLeaveTheOldFile) {
  tree.Write("c/MORVA.CFG", "/E72\r\n");
  {
    TextFile file;
    file.Assign("C:\\MORVA.CFG");
    file.Rewrite();
    file.WriteLn("/E78");
    file.Discard();
  }
  {
    TextFile file;
    file.Assign("C:\\NEW.CFG");
    file.Rewrite();
    file.WriteLn("/E78");
  }
  EXPECT_EQ(IoResult(), 0);
  EXPECT_EQ(tree.Read("c/MORVA.CFG"), "/E72\r\n");
  EXPECT_FALSE(tree.Exists("c/NEW.CFG"));
  EXPECT_EQ(HostEntries("c"), 1);
}

// The backup is a file of its own from the start, as a renamed file is on
// DOS: whatever happens to the file afterwards, on the host or in the
// emulator, leaves the backup as it was. A read-only file can be backed up,
// and its name then takes a new file that is not read-only.
TEST_F(TextFileTest, KeepAsBackupMakesASeparateBackupAndTheNextRewriteReplacesOnlyTheFile) {
  const fs::path pgp = tree.Write("c/ACAD.PGP", "old\r\n");
  ASSERT_EQ(dos::SetFileAttributes("C:\\ACAD.PGP", dos::kReadOnly | dos::kArchive), 0);
  const struct timespec oldTime[2] = {{0, UTIME_OMIT}, {631152000, 0}};  // 1990-01-01
  ASSERT_EQ(utimensat(AT_FDCWD, pgp.c_str(), oldTime, 0), 0);
  TextFile file;
  file.Assign("C:\\ACAD.PGP");
  file.KeepAsBackup("C:\\ACAD_PGP.OLD");
  EXPECT_EQ(IoResult(), 0);
  EXPECT_EQ(tree.Read("c/ACAD.PGP"), "old\r\n");
  EXPECT_EQ(tree.Read("c/ACAD_PGP.OLD"), "old\r\n");
  struct stat original {}, backup {};
  ASSERT_EQ(stat(pgp.c_str(), &original), 0);
  ASSERT_EQ(stat(tree.Path("c/ACAD_PGP.OLD").c_str(), &backup), 0);
  EXPECT_NE(original.st_ino, backup.st_ino);
  EXPECT_EQ(original.st_nlink, 1u);
  EXPECT_EQ(backup.st_nlink, 1u);
  EXPECT_EQ(backup.st_mtime, original.st_mtime);
  EXPECT_EQ(Attributes("C:\\ACAD_PGP.OLD"), dos::kReadOnly | dos::kArchive);
  EXPECT_EQ(Attributes("C:\\ACAD.PGP"), dos::kReadOnly | dos::kArchive);

  WriteFile("C:\\ACAD.PGP", {"new"});
  EXPECT_EQ(IoResult(), 0);
  EXPECT_EQ(tree.Read("c/ACAD.PGP"), "new\r\n");
  EXPECT_EQ(Attributes("C:\\ACAD.PGP"), dos::kArchive);
  EXPECT_EQ(tree.Read("c/ACAD_PGP.OLD"), "old\r\n");
  EXPECT_EQ(Attributes("C:\\ACAD_PGP.OLD"), dos::kReadOnly | dos::kArchive);
  ASSERT_EQ(stat(tree.Path("c/ACAD_PGP.OLD").c_str(), &backup), 0);
  EXPECT_EQ(backup.st_mtime, original.st_mtime);
  // A backup name already taken is refused.
  file.KeepAsBackup("C:\\acad_pgp.old");
  EXPECT_EQ(IoResult(), dos::kAccessDenied);
  EXPECT_EQ(HostEntries("c"), 2);
}

TEST_F(TextFileTest, RenameNeverReplacesAnExistingFile) {
  tree.Write("c/ACAD_PGP.OLD", "older\r\n");
  tree.Write("c/acad_pgp.000", "oldest\r\n");
  TextFile file;
  file.Assign("C:\\ACAD_PGP.OLD");
  file.Rename("C:\\ACAD_PGP.000");
  EXPECT_EQ(IoResult(), dos::kAccessDenied);
  EXPECT_EQ(tree.Read("c/ACAD_PGP.OLD"), "older\r\n");
  EXPECT_EQ(tree.Read("c/acad_pgp.000"), "oldest\r\n");
  file.Rename("C:\\ACAD_PGP.001");
  EXPECT_EQ(IoResult(), 0);
  EXPECT_EQ(file.Path(), "C:\\ACAD_PGP.001");
  EXPECT_EQ(tree.Read("c/ACAD_PGP.001"), "older\r\n");
  EXPECT_FALSE(tree.Exists("c/ACAD_PGP.OLD"));
}

TEST_F(TextFileTest, ReadOnlyFilesResistEvenRoot) {
  const fs::path path = tree.Write("c/ACAD.LSP", "keep\r\n");
  chmod(path.c_str(), 0444);
  TextFile file;
  file.Assign("C:\\ACAD.LSP");
  file.Rewrite();
  EXPECT_EQ(IoResult(), dos::kAccessDenied);
  file.Erase();
  EXPECT_EQ(IoResult(), dos::kAccessDenied);
  EXPECT_EQ(tree.Read("c/ACAD.LSP"), "keep\r\n");
  file.Reset();  // reading is allowed
  EXPECT_EQ(file.ReadLn(), "keep");
  EXPECT_EQ(IoResult(), 0);
}

// DOS renames a read-only file, and the file keeps its mark.
TEST_F(TextFileTest, AReadOnlyFileCanBeRenamed) {
  const fs::path path = tree.Write("c/ACAD_LSP.OLD", "older\r\n");
  chmod(path.c_str(), 0444);
  TextFile file;
  file.Assign("C:\\ACAD_LSP.OLD");
  file.Rename("C:\\ACAD_LSP.000");
  EXPECT_EQ(IoResult(), 0);
  EXPECT_FALSE(tree.Exists("c/ACAD_LSP.OLD"));
  EXPECT_EQ(tree.Read("c/ACAD_LSP.000"), "older\r\n");
  EXPECT_EQ(Attributes("C:\\ACAD_LSP.000"), dos::kReadOnly | dos::kArchive);
  file.Erase();
  EXPECT_EQ(IoResult(), dos::kAccessDenied);
}

TEST_F(TextFileTest, EraseRemovesAFileAndReportsAMissingOne) {
  tree.Write("c/MORVA.WRD", "WORD\r\n");
  TextFile file;
  file.Assign("C:\\MORVA.WRD");
  file.Erase();
  EXPECT_EQ(IoResult(), 0);
  EXPECT_FALSE(tree.Exists("c/MORVA.WRD"));
  file.Erase();
  EXPECT_EQ(IoResult(), dos::kFileNotFound);
  file.Assign("C:\\NODIR\\MORVA.WRD");
  file.Rewrite();
  EXPECT_EQ(IoResult(), dos::kPathNotFound);
}

TEST_F(TextFileTest, PrinterGoesToItsVariableOrAFileInTheStartDirectory) {
  const fs::path printer = tree.Path("printer.out");
  tree.SetEnv("MORVA_LPT2", printer.string());
  TextFile file;
  file.Assign("LPT2");
  file.Rewrite();
  file.WriteLn(" Printer      : LPT2");
  file.Write("\f");
  file.Close();
  EXPECT_EQ(IoResult(), 0);
  EXPECT_EQ(ScratchTree::ReadHost(printer), " Printer      : LPT2\r\n\f");

  // Unset, PRN stands for LPT1, whose output goes to LPT1.PRN where the
  // program was started.
  const fs::path start = tree.Dir("start");
  InDirectory in(start);
  StartWithC();
  file.Assign("prn");
  file.Rewrite();
  file.WriteLn("record");
  file.Close();
  EXPECT_EQ(IoResult(), 0);
  EXPECT_EQ(ScratchTree::ReadHost(start / "LPT1.PRN"), "record\r\n");
}

TEST_F(TextFileTest, AFullPrinterReportsAWriteErrorAtTheLine) {
  tree.SetEnv("MORVA_LPT1", "/dev/full");
  TextFile file;
  file.Assign("LPT1");
  file.Rewrite();
  EXPECT_EQ(IoResult(), 0);
  file.WriteLn("row");
  EXPECT_EQ(IoResult(), dos::kDiskWriteError);
  file.Close();
  IoResult();
}

// A spooler that reads the printer FIFO and goes away must give the program a
// write error, not end it with a broken pipe.
TEST_F(TextFileTest, APrinterFifoWithoutItsReaderReportsAWriteError) {
  const fs::path fifo = tree.Path("printer.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  tree.SetEnv("MORVA_LPT1", fifo.string());
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  TextFile file;
  file.Assign("LPT1");
  file.Rewrite();
  ASSERT_EQ(IoResult(), 0);
  close(reader);
  file.WriteLn("row");
  EXPECT_EQ(IoResult(), dos::kDiskWriteError);
  file.Close();
  IoResult();
  sigset_t pending;
  sigpending(&pending);
  EXPECT_FALSE(sigismember(&pending, SIGPIPE));
}

// A full disk while a file is replaced leaves the previous file as it was.
// Needs a small tmpfs, which only a privileged run can mount.
TEST_F(TextFileTest, AFullDiskLeavesThePreviousFile) {
  const fs::path small = tree.Dir("small");
  const SmallDisk disk(small, "16k");
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here";
  tree.Write("small/ACAD.LSP", "(defun old ())\r\n");
  Start("C=" + small.string());
  TextFile file;
  file.Assign("C:\\ACAD.LSP");
  file.Rewrite();
  const std::string line(200, 'x');
  for (int i = 0; i < 200 && !dos::IoPending(); ++i) file.WriteLn(line);
  file.Close();
  EXPECT_EQ(IoResult(), dos::kDiskWriteError);
  // Examined, the failure must still not give the broken file the name.
  file.Close();
  IoResult();
  EXPECT_EQ(tree.Read("small/ACAD.LSP"), "(defun old ())\r\n");
  EXPECT_EQ(HostEntries("small"), 1);
}

}  // namespace
