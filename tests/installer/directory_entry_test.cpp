// Directory entry: what is typed at a directory prompt, what DOS makes of
// it, and the questions that follow when it is not usable.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/text.h"
#include "dialogue/directory_entry.h"
#include "dos/drive_services.h"
#include "dos/io_result.h"
#include "installer/installer_questions.h"
#include "installer/main_flow.h"
#include "support/installer_run.h"

namespace {

// The cases below show that this request offers to create a missing directory ("Retry, Quit or
// Create it?") and asks for no file inside it.
DirectoryRequest EditorInstallation() {
  return {kEditorDirectoryQuestions, "MORVA", "", "", true, false, true};
}
// The cases below show that this request does not offer to create, needs MORVA.LSP in the
// directory, and that a quit at its question ends the whole installer.
DirectoryRequest EditorConfiguration() {
  return {kEditorDirectoryQuestions, "MORVA", "MORVA.LSP", "", false, false, true};
}
// The cases below show that a quit at this request's question only ends the loop: AskDirectory
// returns with done set.
DirectoryRequest DictionarySource() {
  return {kDictionaryDirectoryQuestions, "MORVA.DIC", "MORVA.DIC", "A:\\", false, false, false};
}

struct DirectoryCase {
  const char* what;
  const char* keys;
  DirectoryRequest request;
  // Paths start with the drive's folder in the tree, such as "c/MORVA"; an entry ending in ".LSP"
  // is written as a file, which also makes its folders, and any other entry is made as a
  // directory.
  std::vector<std::string> hostDirs;  // made in the tree first
  std::string directory;              // the variable afterwards
  bool done;
  // The last question asked, with the answer typed after it; an empty string leaves row 6
  // unchecked.
  std::string question;               // row 6 afterwards, when a question was asked
};

TEST(DirectoryEntry, TypedDirectories) {
  DirectoryRequest withDefault = EditorInstallation();
  // With a default, Enter alone accepts "C:\MORVA" unchanged.
  withDefault.defaultText = "C:\\MORVA";
  const DirectoryCase cases[] = {
      {"lower case", "c:\\morva<Enter>", EditorInstallation(), {"c/MORVA"}, "C:\\MORVA", true, ""},
      {"relative to SourceDir", "morva<Enter>", EditorInstallation(), {"a/MORVA"}, "A:\\MORVA",
       true, ""},
      {"long name cut to 8.3", "C:\\MORVAEDITOR<Enter>", EditorInstallation(), {"c/MORVAEDI"},
       "C:\\MORVAEDI", true, ""},
      {"untouched default", "<Enter>", withDefault, {"c/MORVA"}, "C:\\MORVA", true, ""},
      {"bare drive letter", "D:<Enter>", EditorInstallation(), {"d/WORK"}, "D:\\WORK", true, ""},
      {"unknown drive", "Q:\\MORVA<Enter>r<Enter>", EditorInstallation(), {}, "Q:\\MORVA", false,
       " Directory Q:\\MORVA not found.  Retry, Quit or Create it? [R/q/c] r"},
      {"missing, no create offered", "C:\\MORVA<Enter><Enter>", EditorConfiguration(), {},
       "C:\\MORVA", false, " Directory C:\\MORVA not found.  Retry or Quit? [R/q]"},
      {"create with parent", "C:\\NEW<Enter>c<Enter>", EditorInstallation(), {}, "C:\\NEW", true,
       " Directory C:\\NEW not found.  Retry, Quit or Create it? [R/q/c] c"},
      {"create without parent", "C:\\NEW\\SUB<Enter>c<Enter>r<Enter>", EditorInstallation(), {},
       "C:\\NEW\\SUB", false, " Unable to create C:\\NEW\\SUB.  Retry or Quit? [R/q] r"},
      {"required file present", "C:\\MORVA<Enter>", EditorConfiguration(), {"c/MORVA/MORVA.LSP"},
       "C:\\MORVA", true, ""},
      {"required file missing", "C:\\MORVA<Enter>r<Enter>", EditorConfiguration(), {"c/MORVA"},
       "C:\\MORVA", false, " MORVA.LSP not found in C:\\MORVA.  Retry or Quit? [R/q] r"},
      {"quit ends only the loop", "C:\\NOWHERE<Enter>q<Enter>", DictionarySource(), {},
       "C:\\NOWHERE", true, " Directory C:\\NOWHERE not found.  Retry or Quit? [R/q] q"},
      {"nothing typed", "<Enter><Enter>", EditorInstallation(), {}, "", false,
       " No directory specified.  Retry or Quit? [R/q]"},
      {"blank typed, quit the loop", " <Enter>q<Enter>", DictionarySource(), {}, "", true,
       " No directory specified.  Retry or Quit? [R/q] q"},
  };
  // Each case gets a fresh tree, so directories made by one case cannot satisfy another.
  for (const DirectoryCase& c : cases) {
    SCOPED_TRACE(c.what);
    InstallerTree tree;
    for (const std::string& dir : c.hostDirs) {
      if (dir.ends_with(".LSP")) tree.Write(dir, "\r\n");
      else tree.Dir(dir);
    }
    std::string directory;
    // done starts as the opposite of the expected value, so the check at 312 fails unless
    // AskDirectory sets it.
    bool done = !c.done;
    std::string current;
    EXPECT_EQ(RunAsInstaller(tree, c.keys, [&] {
      StartInstaller();
      // Drive D: keeps its own current directory while A: is current.
      dos::ChangeDirectory("D:\\WORK");
      // With A: selected, a bare "morva" resolves to A:\MORVA, and "D:" resolves to D:\WORK, the
      // directory remembered for D: at 305.
      dos::SelectDrive(0);
      dos::IoResult();
      AskDirectory(directory, c.request, done);
      dos::GetCurrentDirectory(0, current);
    }).exitCode, 0);
    EXPECT_EQ(directory, c.directory);
    EXPECT_EQ(done, c.done);
    EXPECT_EQ(current, "A:\\");
    if (!c.question.empty()) {
      EXPECT_EQ(InstallerRun::Row(6), c.question);
    }
  }
}

// The first path fails because its parent is missing, so r asks again; the second path is then
// created with c. The loop runs until AskDirectory reports done.
TEST(DirectoryEntry, CreatedDirectoryIsOnTheDisk) {
  InstallerTree tree;
  std::string directory;
  bool done = false;
  EXPECT_EQ(RunAsInstaller(tree, "C:\\NEW\\SUB<Enter>c<Enter>r<Enter>C:\\NEW<Enter>c<Enter>", [&] {
    StartInstaller();
    while (!done) AskDirectory(directory, EditorInstallation(), done);
  }).exitCode, 0);
  EXPECT_EQ(directory, "C:\\NEW");
  EXPECT_TRUE(fs::is_directory(tree.Path("c/NEW")));
  EXPECT_FALSE(fs::exists(tree.Path("c/NEW/SUB")));
}

// A device name stands for the device in every directory: it can be neither
// changed into nor made, even where the host holds a directory of that name.
TEST(DirectoryEntry, DeviceNamesAreNeverDirectories) {
  // Each typed name is answered with Enter, then c to create, then r when creation fails.
  const struct {
    const char* typed;
    std::vector<std::string> hostDirs;  // made in the tree first
  } cases[] = {
      {"C:\\CON", {}},
      {"C:\\NUL", {}},
      {"c:\\nul.txt", {}},
      {"C:\\LPT1", {}},
      {"C:\\COM3", {}},
      {"C:\\AUX", {"c/aux"}},
      {"C:\\CLOCK$\\MORVA", {"c/CLOCK$/MORVA"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    InstallerTree tree;
    for (const std::string& dir : c.hostDirs) tree.Dir(dir);
    // Snapshot of drive C's folder, compared at 363 to show that nothing was made or removed.
    const std::set<std::string> before = FileNames(tree.Path("c"));
    // The variable holds the typed text in upper case, such as "C:\NUL.TXT" for "c:\nul.txt".
    const std::string expected = UpperString(c.typed);
    std::string directory;
    // done starts true, so the check at 361 shows that AskDirectory cleared it.
    bool done = true;
    EXPECT_EQ(RunAsInstaller(tree, std::string(c.typed) + "<Enter>c<Enter>r<Enter>", [&] {
      StartInstaller();
      AskDirectory(directory, EditorInstallation(), done);
    }).exitCode, 0);
    EXPECT_EQ(directory, expected);
    EXPECT_FALSE(done);
    EXPECT_EQ(InstallerRun::Row(6), " Unable to create " + expected + ".  Retry or Quit? [R/q] r");
    EXPECT_EQ(FileNames(tree.Path("c")), before);
  }
}

// What is typed never leads out of its drive's folder: ".." stops at the
// root, a host path is a path of the current drive, and of the symbolic
// links only those that stay inside the drive are followed. A directory
// that cannot be reached cannot be made either, and nothing outside the
// drive changes.
TEST(DirectoryEntry, TypedPathsStayInsideTheirDrive) {
  struct BoundCase {
    const char* what;
    std::string typed;
    DirectoryRequest request;
    std::string directory;  // the variable afterwards
    bool done;
    std::string question;   // row 6 afterwards, when a question was asked
  };
  // One tree serves every case, so each case must leave it as built; the checks at 411 to 414
  // prove this.
  InstallerTree tree;
  tree.Write("c/MORVA/MORVA.LSP", "\r\n");
  tree.Write("outside/MORVA/MORVA.LSP", "\r\n");
  // IN points to MORVA beside it, which stays inside drive C.
  ASSERT_EQ(symlink("MORVA", tree.Path("c/IN").c_str()), 0);
  // OUT points to "../outside", a folder beside the drive folders and not part of any drive.
  ASSERT_EQ(symlink("../outside", tree.Path("c/OUT").c_str()), 0);
  const BoundCase cases[] = {
      {"\"..\" above the root", "C:\\MORVA\\..\\..\\..<Enter>", EditorInstallation(), "C:\\", true, ""},
      {"a link inside the drive", "C:\\IN<Enter>", EditorConfiguration(), "C:\\IN", true, ""},
      {"a link out of the drive", "C:\\OUT\\MORVA<Enter>r<Enter>", EditorConfiguration(),
       "C:\\OUT\\MORVA", false, " Directory C:\\OUT\\MORVA not found.  Retry or Quit? [R/q] r"},
      {"a link out of the drive is not made anew", "C:\\OUT<Enter>c<Enter>r<Enter>",
       EditorInstallation(), "C:\\OUT", false, " Unable to create C:\\OUT.  Retry or Quit? [R/q] r"},
      {"a host path is a path of the current drive", "/etc<Enter>r<Enter>", EditorConfiguration(),
       "/ETC", false, " Directory /ETC not found.  Retry or Quit? [R/q] r"},
      {"a forbidden character", "C:\\MOR|VA<Enter>c<Enter>r<Enter>", EditorInstallation(),
       "C:\\MOR|VA", false, " Unable to create C:\\MOR|VA.  Retry or Quit? [R/q] r"},
  };
  for (const BoundCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string directory;
    bool done = !c.done;
    // Here the typed text is the whole key script, answers included.
    EXPECT_EQ(RunAsInstaller(tree, c.typed, [&] {
      StartInstaller();
      AskDirectory(directory, c.request, done);
    }).exitCode, 0);
    EXPECT_EQ(directory, c.directory);
    EXPECT_EQ(done, c.done);
    if (!c.question.empty()) {
      EXPECT_EQ(InstallerRun::Row(6), c.question);
    }
    EXPECT_EQ(FileNames(tree.Path("a")), std::set<std::string>{});
    EXPECT_EQ(FileNames(tree.Path("c")), (std::set<std::string>{"IN", "MORVA", "OUT"}));
    EXPECT_EQ(FileNames(tree.Path("outside")), std::set<std::string>{"MORVA"});
    EXPECT_EQ(FileNames(tree.Path("outside/MORVA")), std::set<std::string>{"MORVA.LSP"});
  }
}

TEST(DirectoryEntry, QuitThatEndsTheInstaller) {
  // The first script finds C:\MORVA without MORVA.LSP, and the second types nothing; both then
  // answer q.
  for (const char* keys : {"C:\\MORVA<Enter>q<Enter>", "<Enter>q<Enter>"}) {
    SCOPED_TRACE(keys);
    InstallerTree tree;
    tree.Dir("c/MORVA");
    // Stays false when the quit ends the run inside AskDirectory, before the line after it.
    bool returned = false;
    EXPECT_EQ(RunAsInstaller(tree, keys, [&] {
      StartInstaller();
      std::string directory;
      bool done = false;
      AskDirectory(directory, EditorConfiguration(), done);
      returned = true;
    }).exitCode, kExitQuitAtPrompt);
    EXPECT_FALSE(returned);
    EXPECT_EQ(InstallerRun::Row(1), " MORVA Installation aborted.");
    EXPECT_EQ(InstallerRun::Row(2), "");
    EXPECT_EQ(crt::WhereY(), 1);
  }
}

TEST(DirectoryEntry, FieldPlaceFollowsTheLabel) {
  struct PlaceCase {
    const char* label;
    int firstColumn;
  };
  for (const PlaceCase& c : {PlaceCase{"MORVA", 19}, PlaceCase{"MORVA.DIC", 23}}) {
    SCOPED_TRACE(c.label);
    InstallerTree tree;
    // More keys than the field takes; the script then runs out at the field.
    EXPECT_EQ(RunAsInstaller(tree, std::string(70, 'X'), [&] {
      StartInstaller();
      std::string directory;
      bool done = false;
      AskDirectory(directory, {kEditorDirectoryQuestions, c.label, "", "", false, false, true}, done);
    }).exitCode, 3);
    // The prompt is a blank, the label and " Directory: ". For "MORVA" that is 1 + 5 + 12 = 18
    // cells, so the field starts at column 19; for "MORVA.DIC" it is 22 cells, so the field starts
    // at column 23.
    EXPECT_EQ(crt::ReadChars(c.firstColumn - 1, 6, 1),
              std::string(" ").append(c.label).append(" Directory: "));
    // The field runs to column 79: 80 - 19 = 61 X's for "MORVA".
    EXPECT_EQ(crt::ReadChars(80 - c.firstColumn, 6, c.firstColumn),
              std::string(80 - c.firstColumn, 'X'));
    // Column 80 is never part of the field and stays blank.
    EXPECT_EQ(crt::ReadChars(1, 6, 80), " ");
  }
}

}  // namespace
