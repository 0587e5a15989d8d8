// The drive search over drive maps and trees: which drives are searched or
// asked about, what the two lists and InstallDir hold, which directories are
// entered, and a break during the walk.
#include "acad/drive_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/xattr.h>

#include <string>
#include <utility>
#include <vector>

#include "acad/acad_dirs.h"
#include "console/keyboard.h"
#include "dialogue/run_state.h"
#include "dos/drive_services.h"
#include "support/installer_run.h"
#include "support/user_xattrs.h"

namespace {

// One row of the drive-search table: the drive map, the files to create, the key script, and the
// lists and InstallDir the search must leave behind.
struct SearchCase {
  const char* what;
  std::string drives;  // letter=folder,kind entries; folders below the tree
  std::vector<std::string> files;
  std::string keys;    // the answers, with checks of the questions asked
  // Expected in the order the search records them, because the check compares whole vectors.
  std::vector<std::string> lspDirs;
  std::vector<std::string> pgpDirs;
  // Empty where no MORVA.LSP is found; the run presets C:\OLD, so an empty expectation shows the
  // search clears InstallDir.
  std::string installDir;
  // Folders marked with a user.DOSATTRIB value, folders the user cannot
  // write, and symbolic links (what each points to, where it is).
  std::vector<std::pair<std::string, std::string>> marks = {};
  // Paths below the tree, made read-only with mode 0555 once the files are written.
  std::vector<std::string> unwritable = {};
  // Each pair is (target as written into the link, link path below the tree); relative targets
  // resolve from the link's own directory.
  std::vector<std::pair<std::string, std::string>> links = {};
};

// "C=c,fixed;F=f,network" with the folders made below the tree.
std::string DriveMap(InstallerTree& tree, const std::string& drives) {
  // Entries are split on ';' and the folder between "X=" and the comma is swapped for a real
  // directory, e.g. "C=c,fixed" becomes "C=" + <tree>/c + ",fixed".
  std::string map;
  std::size_t start = 0;
  while (start < drives.size()) {
    std::size_t end = drives.find(';', start);
    if (end == std::string::npos) end = drives.size();
    const std::string entry = drives.substr(start, end - start);
    // Skips the ';' so the next entry starts at its letter.
    start = end + 1;
    const std::size_t comma = entry.find(',');
    // The folder name runs from just after "X=" up to the comma.
    const std::string folder = entry.substr(2, comma - 2);
    // tree.Dir both creates the folder and gives its host path; a ';' goes only between entries.
    map += (map.empty() ? "" : ";") + entry.substr(0, 2) + tree.Dir(folder).string() +
           entry.substr(comma);
  }
  return map;
}

TEST(DriveSearch, DrivesAndTrees) {
  // A: and B: are diskettes in every case, and the search never looks at them.
  const std::string floppies = "A=a,floppy1440;B=b,floppy720";
  const SearchCase cases[] = {
      {"a network drive is asked about; Enter ends the search with C's results",
       floppies + ";C=c,fixed;F=f,network;G=g,fixed",
       {"c/ACAD/ACAD.LSP", "f/ACAD/ACAD.PGP", "g/ACAD/ACAD.LSP"},
       "<?Do you want to search drives F and up? [y/N]><Enter>",
       {"C:\\ACAD"}, {}, ""},
      {"N at a single-FAT disk leaves the hard disk after it unsearched",
       floppies + ";C=c,fixed;D=d,ramdisk;E=e,fixed",
       {"c/ACAD/ACAD.PGP", "d/ACAD.PGP", "e/ACAD/ACAD.PGP"},
       "<?Do you want to search drives D and up? [y/N]>N<Enter>",
       {}, {"C:\\ACAD"}, ""},
      {"Y once searches every later drive without asking",
       floppies + ";C=c,fixed;D=d,ramdisk;F=f,network;G=g,fixed",
       {"c/R12/ACAD.LSP", "d/ACAD.LSP", "f/NET/ACAD.LSP", "g/ACAD/MORVA/MORVA.LSP"},
       "<?Do you want to search drives D and up? [y/N]>y<Enter>",
       {"C:\\R12", "D:\\", "F:\\NET"}, {}, "G:\\ACAD\\MORVA"},
      {"the root keeps its backslash; both files are recorded once in each list",
       floppies + ";C=c,fixed",
       {"c/ACAD.PGP", "c/ACAD/ACAD.LSP", "c/ACAD/ACAD.PGP", "c/ACAD/SUPPORT/readme.txt"},
       "",
       {"C:\\ACAD"}, {"C:\\", "C:\\ACAD"}, ""},
      {"the first MORVA.LSP in drive order wins",
       floppies + ";C=c,fixed;D=d,fixed",
       {"c/ZZZ/MORVA.LSP", "d/A/MORVA.LSP"},
       "",
       {}, {}, "C:\\ZZZ"},
      {"a directory's files come before its subdirectories, a whole subtree before the next",
       floppies + ";C=c,fixed",
       {"c/A/B/MORVA.LSP", "c/A/B/ACAD.LSP", "c/A/Z/ACAD.LSP", "c/A/ACAD.LSP", "c/C/MORVA.LSP",
        "c/C/ACAD.LSP", "c/ACAD.LSP"},
       "",
       {"C:\\", "C:\\A", "C:\\A\\B", "C:\\A\\Z", "C:\\C"}, {}, "C:\\A\\B"},
      {"a directory the user cannot write is entered",
       floppies + ";C=c,fixed",
       {"c/ACAD/SUPPORT/ACAD.LSP"},
       "",
       {"C:\\ACAD\\SUPPORT"}, {}, "", {}, {"c/ACAD", "c/ACAD/SUPPORT"}},
      {"a host directory named like a device is no directory to DOS",
       floppies + ";C=c,fixed",
       {"c/NUL/ACAD.LSP", "c/Con/SUB/ACAD.PGP", "c/ACAD/ACAD.LSP"},
       "",
       {"C:\\ACAD"}, {}, ""},
      {"only diskettes: nothing is searched",
       floppies,
       {"a/ACAD/ACAD.LSP", "b/ACAD.PGP", "b/MORVA.LSP"},
       "",
       {}, {}, ""},
      {"hidden and archived directories are not entered",
       floppies + ";C=c,fixed",
       {"c/HIDDEN/ACAD.LSP", "c/SAVED/ACAD.LSP", "c/PLAIN/ACAD.LSP"},
       "",
       {"C:\\PLAIN"}, {}, "", {{"c/HIDDEN", "0x12"}, {"c/SAVED", "0x30"}, {"c/PLAIN", "0x10"}}},
      {"a link is searched only while it stays inside the drive and does not lead back up, "
       "and a directory it leads to again is walked once, under its first name",
       floppies + ";C=c,fixed",
       {"c/ACAD/ACAD.PGP", "elsewhere/ACAD/ACAD.LSP", "elsewhere/OLD/MORVA.LSP"},
       "",
       {}, {"C:\\ACAD"}, "", {}, {},
       {{"ACAD", "c/R12"}, {"../elsewhere", "c/SHARED"}, {"../elsewhere/ACAD", "c/ACAD/NET"},
        {"..", "c/ACAD/UP"}}},
      {"links between sibling directories: each directory is walked once, and a file reached "
       "under two names is listed once, under the first",
       floppies + ";C=c,fixed",
       {"c/A/ACAD.PGP", "c/B/NOTES.TXT", "c/X/ACAD.LSP", "c/Y/ACAD.LSP"},
       "",
       {"C:\\X", "C:\\X\\P"}, {"C:\\A"}, "", {}, {},
       {{"../A/ACAD.PGP", "c/B/ACAD.PGP"}, {"../Y", "c/X/P"}, {"../Y", "c/X/Q"}, {"../X", "c/Y/R"},
        {"../X", "c/Y/S"}}},
  };
  // Every case gets a fresh tree, so files, marks and links from one case never reach the next.
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.what);
    InstallerTree tree;
    tree.SetEnv("MORVA_DRIVES", DriveMap(tree, c.drives));
    for (const std::string& file : c.files) tree.Write(file, "");
    // Only cases that depend on user.DOSATTRIB are skipped when the file system lacks user
    // extended attributes; the rest still run.
    if (!c.marks.empty() && !SupportsUserXattrs(tree.Path("c"))) {
      std::printf("skipped without user extended attributes: %s\n", c.what);
      continue;
    }
    for (const auto& [folder, value] : c.marks)
      ASSERT_EQ(setxattr(tree.Path(folder).c_str(), "user.DOSATTRIB", value.data(), value.size(), 0), 0);
    // Done after the files are written, since writing into a 0555 directory would fail.
    for (const std::string& folder : c.unwritable) chmod(tree.Path(folder).c_str(), 0555);
    for (const auto& [target, at] : c.links) ASSERT_EQ(symlink(target.c_str(), tree.Path(at).c_str()), 0);

    // Both walks: by SearchDirectory alone, and the ordered one.
    for (const bool plain : {true, false}) {
      SCOPED_TRACE(plain ? "plain walk" : "ordered walk");
      const InstallerRun run = RunAsInstaller(tree, c.keys, [plain] {
        StartInstaller();
        // The walk setting is switched back to the ordered walk at the end of the run, so the next
        // run starts from the default.
        SetPlainDriveWalk(plain);
        // A value the search must overwrite or clear; it shows whether InstallDir was reset.
        RunState.InstallDir = "C:\\OLD";
        SearchAcadFiles();
        SetPlainDriveWalk(false);
      });
      EXPECT_EQ(run.exitCode, 0) << run.errors;
      EXPECT_EQ(AcadDirs.AcadLspDirs, c.lspDirs);
      // The counts must match the list sizes, which covers each directory being counted once.
      EXPECT_EQ(AcadDirs.AcadLspCount, static_cast<std::int16_t>(c.lspDirs.size()));
      EXPECT_EQ(AcadDirs.AcadPgpDirs, c.pgpDirs);
      EXPECT_EQ(AcadDirs.AcadPgpCount, static_cast<std::int16_t>(c.pgpDirs.size()));
      EXPECT_EQ(RunState.InstallDir, c.installDir);
      // The walk never changes directory; the search leaves the start drive
      // and directory current and the cursor shown.
      std::string current;
      EXPECT_TRUE(dos::GetCurrentDirectory(0, current));
      EXPECT_EQ(current, "A:\\");
      // The cursor may be hidden during the walk but must be shown again afterwards.
      EXPECT_FALSE(crt::SaveCursor().hidden);
    }
  }
}

TEST(DriveSearch, ScreenWhileSearching) {
  InstallerTree tree;
  // ACAD\SUPPORT is entered before BIN, so BIN is the last directory whose name the status row
  // shows.
  tree.Write("c/ACAD/SUPPORT/ACAD.LSP", "");
  tree.Write("c/BIN/readme.txt", "");
  const InstallerRun run = RunAsInstaller(tree, "", [] {
    StartInstaller();
    SearchAcadFiles();
  });
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(InstallerRun::Row(3),
            " Searching hard drives for ACAD.LSP and ACAD.PGP files. Please wait...");
  // Row 4 names the last directory entered (D: is empty), characters only.
  EXPECT_EQ(crt::ReadChars(80, 4, 1), " C:\\BIN\\" + std::string(72, ' '));
  // All 80 cells of the row keep the body colours, not only the characters written.
  EXPECT_TRUE(CellsHaveAttr(4, 1, 80, RunState.ScreenColors.BodyAttr));
}

TEST(DriveSearch, KeysTypedDuringTheWalk) {
  // A key typed before the walk is waiting when the first subdirectory is
  // entered: Ctrl-C ends the installer, another key is dropped.
  InstallerTree tree;
  tree.Write("c/ACAD/ACAD.LSP", "");
  tree.Write("c/ACAD/SUB/ACAD.PGP", "");
  bool searched = false;
  // "x" is waiting before the walk starts; searched is true only if the walk consumed it, i.e. the
  // key was dropped rather than left pending.
  InstallerRun run = RunAsInstaller(tree, "x", [&] {
    StartInstaller();
    crt::Idle();
    SearchAcadFiles();
    searched = !crt::KeyPressed();
  });
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(searched);
  // The subdirectory is still searched, so a dropped key does not cut the walk short.
  EXPECT_EQ(AcadDirs.AcadPgpDirs, std::vector<std::string>{"C:\\ACAD\\SUB"});

  // The same tree is reused; only the key script differs, and a waiting Ctrl-C must end the
  // installer during the walk.
  run = RunAsInstaller(tree, "<Ctrl-C>", [] {
    StartInstaller();
    crt::Idle();
    SearchAcadFiles();
  });
  // A break exits with kExitBreak and shows "^C" followed by the abort message.
  EXPECT_EQ(run.exitCode, kExitBreak);
  EXPECT_EQ(InstallerRun::Row(1), "^C");
  EXPECT_EQ(InstallerRun::Row(2), "MORVA installation aborted.");
  std::string current;
  EXPECT_TRUE(dos::GetCurrentDirectory(0, current));
  EXPECT_EQ(current, "A:\\");
}

}  // namespace
