// The copy stage: the file list at column 67, the optional files, the
// dictionary from the distribution or from a directory the user names, the
// user words of an old dictionary, and the copies that end the installer.
#include "installer/copy_stage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "dialogue/run_state.h"
#include "dictionary/dictionary_store.h"
#include "dictionary/user_words.h"
#include "dos/directory_search.h"
#include "dos/dos_start.h"
#include "support/file_size_limit.h"
#include "support/installer_run.h"
#include "support/small_disk.h"
#include "support/user_dictionary.h"

namespace {

// The list's text at column 67 of a row.
std::string Listed(int row) { return crt::ReadChars(14, row, 67); }

// Runs the copy stage from A:\ into C:\MORVA with the keys given.
InstallerRun RunCopyStage(InstallerTree& tree, const std::string& keys = "") {
  return RunInInstaller(tree, keys, CopyEditorFiles);
}

// Builds the three rows the installer prints when a copy fails, with code as the copy's result.
// For example, ErrorScreen(4, "A:\\MORVA.OVR")[0] reads " Error #4 copying A:\MORVA.OVR to path
// C:\MORVA.".
std::vector<std::string> ErrorScreen(int code, const std::string& source) {
  return {" Error #" + std::to_string(code) + " copying " + source + " to path C:\\MORVA.",
          " Installation halted.  Correct the problem and run MORVAIN again or manually",
          " install MORVA."};
}

TEST(CopyStage, TheFileListAtTheRightOfTheSummary) {
  InstallerTree tree;
  WriteDistribution(tree, "a");
  // Each optional file holds its own name as its contents, so the byte comparison below shows any
  // file copied from the wrong source.
  for (const char* name : {"MORVA.PIF", "README.DOC", "WHATSNEW.DOC", "MORVA.DIC", "VERBIST.EXE",
                           "MORVADOC.EXE"})
    tree.Write(std::string("a/") + name, name);
  const InstallerRun run = RunCopyStage(tree);
  EXPECT_EQ(run.exitCode, 0) << run.errors;

  const std::vector<std::string> list = {
      " Copied files ", " MORVA.EXE    ", " MORVA.OVR    ",  // MORVA.PIF came first on row 14
      " MORVAIN.EXE  ", " MORVACFG.EXE ", " MORVA.LSP    ", " MORVA40X.LSP ",
      " ZNP?40.LSP   ", " *.DOC        ", " MORVA.DIC    ", " MORVADOC.EXE "};
  // The list fills rows 12 to 22, 14 columns each. Row 12 holds the caption, list[0], and row 22
  // holds the last file, list[10].
  for (int row = 12; row <= 22; ++row) EXPECT_EQ(Listed(row), list[row - 12]) << row;
  EXPECT_TRUE(CellsHaveAttr(12, 67, 80, RunState.ScreenColors.CaptionAttr));
  for (int row = 13; row <= 22; ++row) EXPECT_TRUE(CellsHaveAttr(row, 67, 80, RunState.ScreenColors.BodyAttr));

  // Exactly the required files and these six optional ones must reach C:\MORVA, nothing more, and
  // each must equal its source byte for byte.
  std::set<std::string> copied(kRequiredFiles.begin(), kRequiredFiles.end());
  copied.insert({"MORVA.PIF", "README.DOC", "WHATSNEW.DOC", "MORVA.DIC", "VERBIST.EXE", "MORVADOC.EXE"});
  EXPECT_EQ(FileNames(tree.Path("c/MORVA")), copied);
  for (const std::string& name : copied) EXPECT_EQ(tree.Read("c/MORVA/" + name), tree.Read("a/" + name)) << name;
}

TEST(CopyStage, TheDictionaryIsAskedForWhenTheDistributionLacksIt) {
  // On a diskette the user is asked for the dictionary's diskette, anywhere
  // else for its directory; Quit goes on without a dictionary.
  const struct {
    const char* startDir;
    const char* lines[2];
    const char* offered;
  } cases[] = {
      {"a",
       {" Insert the diskette containing the MORVA dictionary file MORVA.DIC and press",
        " [Enter], or enter the drive and directory where MORVA.DIC exists."},
       "A:\\"},
      {"d/DIST",
       {" The MORVA.DIC dictionary file was not found in the current directory.  Please",
        " enter the drive and directory where MORVA.DIC exists."},
       "D:\\DIST"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.startDir);
    InstallerTree tree;
    WriteDistribution(tree, c.startDir);
    // The script waits for both prompt lines and the offered directory. It accepts that directory
    // with Enter, then answers q to the not-found question, which goes on without a dictionary.
    const std::string keys = std::string("<?") + c.lines[0] + "><?" + c.lines[1] +
                             "><? MORVA.DIC Directory: " + c.offered + "><Enter><?MORVA.DIC not found in " +
                             c.offered + ".  Retry or Quit? [R/q]>q<Enter>";
    const InstallerRun run = RunInInstaller(tree, keys, CopyEditorFiles, c.startDir);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // Without a dictionary, row 21 says so, and row 22, where MORVADOC.EXE would stand, stays
    // blank.
    EXPECT_EQ(Listed(21), " No MORVA.DIC ");
    EXPECT_EQ(Listed(22), std::string(14, ' '));
    EXPECT_FALSE(tree.Exists("c/MORVA/MORVA.DIC"));
    EXPECT_TRUE(tree.Exists("c/MORVA/MORVA.EXE"));
  }
}

TEST(CopyStage, DictionaryFromAnotherDirectory) {
  // MORVADOC.EXE is in the distribution, so it is taken from there;
  // VERBIST.EXE only beside the dictionary.
  InstallerTree tree;
  WriteDistribution(tree, "a");
  tree.Write("a/MORVADOC.EXE", "distribution's MORVADOC");
  tree.Write("d/DICT/MORVA.DIC", "dictionary");
  tree.Write("d/DICT/VERBIST.EXE", "VERBIST beside it");
  tree.Write("d/DICT/MORVADOC.EXE", "MORVADOC beside it");
  // The directory is typed in lower case, yet DictSourceDir below holds it as D:\DICT.
  const InstallerRun run = RunCopyStage(tree, "d:\\dict<Enter>");
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(RunState.DictSourceDir, "D:\\DICT");
  EXPECT_EQ(Listed(21), " MORVA.DIC    ");
  EXPECT_EQ(Listed(22), " MORVADOC.EXE ");
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.DIC"), "dictionary");
  EXPECT_EQ(tree.Read("c/MORVA/VERBIST.EXE"), "VERBIST beside it");
  // MORVADOC.EXE comes from the distribution even though another copy lies beside the dictionary.
  EXPECT_EQ(tree.Read("c/MORVA/MORVADOC.EXE"), "distribution's MORVADOC");
}

TEST(CopyStage, TheEditorsOwnDirectoryAsTheDictionarysCopiesNothingMore) {
  InstallerTree tree;
  WriteDistribution(tree, "a");
  tree.Dir("c/MORVA");
  MakeUserDictionary("C:\\MORVA\\MORVA.DIC", {"DOG"}, {"LAYER"});
  const std::string before = tree.Read("c/MORVA/MORVA.DIC");
  // The named directory is the destination itself, so the old dictionary is not copied over and
  // its user words are not saved to MORVA.WRD.
  const InstallerRun run = RunCopyStage(tree, "C:\\MORVA<Enter>");
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  // Row 21 stays blank, because no dictionary line is listed when no dictionary was copied.
  EXPECT_EQ(Listed(21), std::string(14, ' '));
  EXPECT_FALSE(UserWordsSaved);
  EXPECT_FALSE(tree.Exists("c/MORVA/MORVA.WRD"));
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.DIC"), before);
}

TEST(CopyStage, UserWordsOfTheOldDictionaryReachTheNewOne) {
  InstallerTree tree;
  WriteDistribution(tree, "a");
  tree.Dir("c/MORVA");
  fs::copy_file(MORVA_SOURCE_DIR "/examples/distribution/MORVA.DIC", tree.Path("a/MORVA.DIC"));
  // DOG goes in as one of the dictionary's own words, and POLYLINE and XREFS as user words. Only
  // the last two are expected in the new dictionary.
  MakeUserDictionary("C:\\MORVA\\MORVA.DIC", {"DOG"}, {"POLYLINE", "XREFS"});
  const InstallerRun run = RunInInstaller(tree, "", [] {
    CopyEditorFiles();
    RestoreUserWords();
  });
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  // Once RestoreUserWords has put the words back, no MORVA.WRD is left behind.
  EXPECT_FALSE(tree.Exists("c/MORVA/MORVA.WRD"));
  // The run has ended, so the DOS layer is started again and the dictionary store reset before the
  // test opens the new dictionary itself.
  dos::StartDos("");
  ResetDictionaryStore();
  ASSERT_TRUE(OpenDictionary("C:\\MORVA\\MORVA.DIC", true));
  EXPECT_TRUE(IsWord("POLYLINE"));
  EXPECT_TRUE(IsWord("XREFS"));
  EXPECT_FALSE(IsWord("DOG"));  // a word of the old dictionary's own, not the user's
  CloseDictionary();
}

TEST(CopyStage, AReadOnlyFileStopsTheNextInstallationWithResult2) {
  InstallerTree tree;
  WriteDistribution(tree, "a");
  tree.Write("a/MORVA.DIC", "dictionary");
  // The source is read-only, and the first run carries that attribute over to C:\MORVA\MORVA.EXE,
  // as the check below shows.
  chmod(tree.Path("a/MORVA.EXE").c_str(), 0444);
  EXPECT_EQ(RunCopyStage(tree).exitCode, 0);
  std::uint8_t attr = 0;
  EXPECT_EQ(dos::GetFileAttributes("C:\\MORVA\\MORVA.EXE", attr), 0);
  EXPECT_EQ(attr, dos::kReadOnly | dos::kArchive);

  // A second run cannot create MORVA.EXE over the read-only copy, so it stops with result 2 and
  // shows the error screen.
  EXPECT_EQ(RunCopyStage(tree).exitCode, kExitCopyError);
  const std::vector<std::string> message = ErrorScreen(2, "A:\\MORVA.EXE");
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(InstallerRun::Row(row), message[row - 1]);
  EXPECT_EQ(InstallerRun::Row(4), "");
  // Row 1 goes back to the attribute the run started with. The cursor is left at column 1 of row
  // 3, the last row of the message.
  EXPECT_TRUE(CellsHaveAttr(1, 1, 80, RunState.StartAttr));
  EXPECT_EQ(crt::WhereX(), 1);
  EXPECT_EQ(crt::WhereY(), 3);
}

TEST(CopyStage, AFullDiskStopsWithResult4AndLeavesNoPartialFile) {
  // A file size limit stands in for the full disk; where a small tmpfs can
  // be mounted, the disk fills for real.
  const std::string overlay(100000, 'o');
  {
    InstallerTree tree;
    WriteDistribution(tree, "a");
    tree.Write("a/MORVA.OVR", overlay);
    tree.Write("c/MORVA/MORVA.OVR", "earlier overlay");
    const InstallerRun run = RunInInstaller(tree, "", [] {
      // With a 50000-byte limit, the 100000-byte overlay fails part way, while MORVA.EXE still
      // reaches C:\MORVA.
      const FileSizeLimit full(50000);
      CopyEditorFiles();
    });
    EXPECT_EQ(run.exitCode, kExitCopyError);
    EXPECT_EQ(InstallerRun::Row(1), ErrorScreen(4, "A:\\MORVA.OVR")[0]);
    // The earlier overlay survives whole, and no other name is left beside it.
    EXPECT_EQ(tree.Read("c/MORVA/MORVA.OVR"), "earlier overlay");
    EXPECT_EQ(FileNames(tree.Path("c/MORVA")), (std::set<std::string>{"MORVA.EXE", "MORVA.OVR"}));
  }
  InstallerTree tree;
  WriteDistribution(tree, "a");
  tree.Write("a/MORVA.OVR", overlay);
  const fs::path small = tree.Dir("c/MORVA");
  // A 64k tmpfs is mounted over C:\MORVA so the disk fills for real. Where it cannot be mounted,
  // the test is skipped, but only after the first half has been checked.
  const SmallDisk disk(small, "64k");
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here";
  EXPECT_EQ(RunCopyStage(tree).exitCode, kExitCopyError);
  EXPECT_EQ(InstallerRun::Row(1), ErrorScreen(4, "A:\\MORVA.OVR")[0]);
  // Only MORVA.EXE fits on the small disk, and the failed overlay leaves nothing of itself.
  EXPECT_EQ(FileNames(small), std::set<std::string>{"MORVA.EXE"});
}

}  // namespace
