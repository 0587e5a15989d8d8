// Drive validity, drive classes, plain files and the search along PATH.
#include "common/disk.h"

#include <gtest/gtest.h>

#include "dos/dos_start.h"
#include "dos/drive_services.h"
#include "support/scratch_tree.h"

namespace {

class DiskTest : public ::testing::Test {
 protected:
  // The constructor unsets MORVA_DRIVES, MORVA_PATH, MORVA_TODAY and MORVA_BIOS before any test
  // body runs, so a value left in the process environment cannot change what the layer sees; each
  // test then sets only what it needs.
  DiskTest() {
    for (const char* name : {"MORVA_DRIVES", "MORVA_PATH", "MORVA_TODAY", "MORVA_BIOS"})
      tree.SetEnv(name, std::nullopt);
  }
  // The drive map is a ';'-separated list of LETTER=host directory, optionally followed by
  // ",class"; program is handed to StartDos, and FindOnPath later searches that program's
  // directory.
  void Start(const std::string& drives, const std::string& program = "") {
    tree.SetEnv("MORVA_DRIVES", drives);
    dos::StartDos(program);
  }
  std::string Dir(const std::string& folder) { return tree.Dir(folder).string(); }
  ScratchTree tree;
};

TEST_F(DiskTest, DriveValidityLeavesTheCurrentDriveAlone) {
  Start("C=" + Dir("c") + ";D=" + Dir("d"));
  // Selecting in lower case still reports 'D'; DriveIsValid also takes either case, and none of
  // its checks may move the current drive.
  SelectDriveLetter('d');
  EXPECT_EQ(CurrentDriveLetter(), 'D');
  EXPECT_TRUE(DriveIsValid('c'));
  EXPECT_TRUE(DriveIsValid('D'));
  EXPECT_FALSE(DriveIsValid('E'));
  EXPECT_FALSE(DriveIsValid('?'));
  EXPECT_EQ(CurrentDriveLetter(), 'D');
  // Neither a non-letter nor a byte above 127 changes the selection.
  SelectDriveLetter('?');
  SelectDriveLetter('\xE1');
  EXPECT_EQ(CurrentDriveLetter(), 'D');
}

// Classes seen here: floppy360 0, floppy720 1, floppy1200 2, floppy1440 3, a drive with no class
// 6, ramdisk 7, a letter mapping another drive's directory 8, network 11, and an unmapped letter
// or non-letter 10.
TEST_F(DiskTest, EveryDriveClassTheLayerCanGive) {
  const std::string c = Dir("c");
  Start("C=" + c + ";A=" + Dir("a") + ",floppy360;B=" + Dir("b") + ",floppy720;D=" + Dir("d") +
        ",floppy1200;E=" + Dir("e") + ",floppy1440;F=" + Dir("f") + ",network;G=" + c + ";R=" +
        Dir("r") + ",ramdisk");
  const struct {
    char letter;
    DriveClass driveClass;
    char answeredFor;
  } cases[] = {
      {'A', 0, 'A'},  {'B', 1, 'B'}, {'D', 2, 'D'}, {'e', 3, 'e'}, {'C', 6, 'C'},
      {'R', 7, 'R'},  // a RAM disk has a single FAT
      {'G', 8, 'C'},  // G: maps C:'s directory: DOS answers for C:
      {'F', 11, 'F'}, {'Q', 10, 'Q'}, {'?', 10, '?'},
  };
  for (const auto& c2 : cases) {
    // Reset on each pass so a letter left by the previous case cannot match by accident.
    char answeredFor = 0;
    EXPECT_EQ(ClassifyDrive(c2.letter, answeredFor), c2.driveClass) << c2.letter;
    EXPECT_EQ(answeredFor, c2.answeredFor) << c2.letter;
  }
}

TEST_F(DiskTest, WithoutANetworkDriveAnUnreadableBlockIsInvalid) {
  Start("C=" + Dir("c"));
  char answeredFor = 0;
  EXPECT_EQ(ClassifyDrive('F', answeredFor), 10);
}

TEST_F(DiskTest, PlainFilesAreNotDirectories) {
  tree.Write("c/MORVA/MORVA.EXE", "");
  Start("C=" + Dir("c"));
  EXPECT_TRUE(IsPlainFile("C:\\MORVA\\MORVA.EXE"));
  EXPECT_FALSE(IsPlainFile("C:\\MORVA"));
  EXPECT_FALSE(IsPlainFile(""));
  EXPECT_FALSE(IsPlainFile("C:\\MORVA\\MISSING.EXE"));
}

// The order is current directory, then the program's directory, then each PATH entry; a hit in the
// current directory comes back as the bare name given.
TEST_F(DiskTest, FindOnPathTriesCurrentThenProgramThenPathDirectories) {
  tree.Write("c/MORVA/MORVA.EXE", "");
  tree.Write("c/BIN/morvacfg", "");
  tree.Write("d/MORVA.EXE", "");
  tree.Write("c/TOOLS/REL/MORVA.EXE", "");
  std::string found;

  // In the current directory: the name as given, before the program's
  // directory and PATH.
  tree.Write("c/BIN/MORVA.EXE", "");
  tree.SetEnv("MORVA_PATH", "D:\\");
  Start("C=" + Dir("c") + ";D=" + Dir("d"), tree.Path("c/BIN/morvacfg").string());
  dos::ChangeDirectory("C:\\MORVA");
  EXPECT_TRUE(FindOnPath("MORVA.EXE", found));
  EXPECT_EQ(found, "MORVA.EXE");

  // In the program's directory, before PATH.
  dos::ChangeDirectory("C:\\");
  EXPECT_TRUE(FindOnPath("MORVA.EXE", found));
  EXPECT_EQ(found, "C:\\BIN\\MORVA.EXE");
  // With C:\BIN's copy gone, the cases below can only succeed through their PATH entries.
  fs::remove(tree.Path("c/BIN/MORVA.EXE"));

  const struct {
    std::string path, found;
  } cases[] = {
      {"C:\\DOS;C:\\MORVA", "C:\\MORVA\\MORVA.EXE"},  // the second entry
      {"C:\\MORVA\\", "C:\\MORVA\\MORVA.EXE"},         // no second backslash
      {";;D:", "D:MORVA.EXE"},                         // empty entries skipped; a bare drive
      {"C:\\DOS;TOOLS\\REL", "TOOLS\\REL\\MORVA.EXE"},  // relative to the current directory
  };
  for (const auto& c : cases) {
    tree.SetEnv("MORVA_PATH", c.path);
    // Each case restarts the layer with its own PATH and selects C:, so the relative entry
    // TOOLS\REL resolves against C:'s current directory.
    Start("C=" + Dir("c") + ";D=" + Dir("d"), tree.Path("c/BIN/morvacfg").string());
    SelectDriveLetter('C');
    EXPECT_TRUE(FindOnPath("MORVA.EXE", found)) << c.path;
    EXPECT_EQ(found, c.found) << c.path;
  }

  // On failure found still holds the name as given, and an empty name fails with an empty result.
  EXPECT_FALSE(FindOnPath("VERBIST.EXE", found));
  EXPECT_EQ(found, "VERBIST.EXE");
  EXPECT_FALSE(FindOnPath("", found));
  EXPECT_EQ(found, "");
}

}  // namespace
