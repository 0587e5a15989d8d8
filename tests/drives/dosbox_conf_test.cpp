// Drives from a DOSBox configuration: the [autoexec] sections of one or
// more files, run as DOSBox 0.74 runs them.
#include "drives/dosbox_conf.h"

#include <unistd.h>

#include <map>

#include "dos/directory_search.h"
#include "dos/dos_start.h"
#include "dos/drive_services.h"
#include "drives/drive_start.h"
#include "conf_rows.h"
#include "support/dos_fixture.h"

namespace {

using DosboxConfTest = DosTest;

std::string Canonical(const fs::path& path) { return fs::canonical(path).string(); }

std::string Autoexec(const std::vector<std::string>& lines) {
  std::string text = "[autoexec]\n";
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Each row gives exactly the drives the emulator mounts, with the kind and
// the directory or image of each, and tells why each line that mounts
// nothing does not, in order.
TEST_F(DosboxConfTest, EachLineMountsWhatTheEmulatorMounts) {
  MakeConfWorld(tree);
  for (const ConfRow& row : ConfRows()) {
    const std::string conf = tree.Write("row.conf", Autoexec(row.lines)).string();
    const drives::ConfDrives read = drives::ReadDosboxConf(conf, tree.Root().string());
    std::map<char, drives::ConfDrive> held;
    for (const drives::ConfDrive& drive : read.drives) held[drive.letter] = drive;
    EXPECT_EQ(held.size(), row.drives.size()) << row.what;
    for (const auto& [letter, expected] : row.drives) {
      const auto found = held.find(letter);
      ASSERT_NE(found, held.end()) << row.what << ": " << letter;
      const drives::ConfDrive& drive = found->second;
      EXPECT_EQ(!drive.leftOut.empty(), expected.leftOut) << row.what << ": " << letter << " " << drive.leftOut;
      if (!expected.leftOut) {
        EXPECT_EQ(drive.kind, expected.kind) << row.what << ": " << letter;
      }
      EXPECT_EQ(Canonical(drive.hostPath), Canonical(tree.Path(expected.hostPath))) << row.what << ": " << letter;
      EXPECT_EQ(drive.origin.rfind(conf + " line ", 0), 0u) << drive.origin;
    }
    ASSERT_EQ(read.refused.size(), row.refused.size()) << row.what << ": " << testing::PrintToString(read.refused);
    for (std::size_t k = 0; k < row.refused.size(); ++k)
      EXPECT_NE(read.refused[k].find(row.refused[k]), std::string::npos) << row.what << ": " << read.refused[k];
  }
}

// Several files are read in order, as the emulator reads several -conf
// files: each starts in no section, CR LF ends a line as LF does, and an
// EXIT ends the emulator's shell, and with it the mounts.
TEST_F(DosboxConfTest, SeveralFilesRunOneAfterTheOtherUntilExit) {
  MakeConfWorld(tree);
  const std::string first = tree.Write("first.conf", "[dosbox]\r\nmemsize=16\r\n[autoexec]\r\n"
                                                     "mount c d1\r\n  c:  \r\n").string();
  const std::string second = tree.Write("second.conf", "mount d d1\n[autoexec]\nmount e ddir\n"
                                                       "exit\nmount f d1\n").string();
  const drives::ConfDrives read = drives::ReadDosboxConf(" " + first + " ; " + second + ";", tree.Root().string());
  ASSERT_EQ(read.drives.size(), 2u);
  EXPECT_EQ(read.drives[0].letter, 'C');
  EXPECT_EQ(read.drives[0].origin, first + " line 4");
  EXPECT_EQ(read.drives[1].letter, 'E');
  EXPECT_EQ(read.drives[1].origin, second + " line 3");
  EXPECT_EQ(read.currentDrive, 'C');
}

// Where the programs cannot tell what the emulator runs, they stop rather
// than guess a drive map.
TEST_F(DosboxConfTest, MountsThatTheProgramsCannotFollowStopTheStart) {
  MakeConfWorld(tree);
  const struct {
    std::vector<std::string> lines;
    std::string message;
  } cases[] = {
      {{"goto skip", "mount c d1", ":skip"}, "line 2: the programs do not follow GOTO or CALL"},
      {{"call setup.bat", "mount c d1"}, "line 2: the programs do not follow GOTO or CALL"},
      {{"if exist c:\\x mount c d1"}, "line 2: the programs do not judge the condition of an IF"},
      {{"mount c %GAMES%"}, "line 2: the programs do not know the value the emulator gives %GAMES%"},
      {{"mount c d%0"}, "the emulator gives %0"},
  };
  for (const auto& c : cases) {
    const std::string conf = tree.Write("stop.conf", Autoexec(c.lines)).string();
    try {
      drives::ReadDosboxConf(conf, tree.Root().string());
      ADD_FAILURE() << "no StartError for " << c.lines.front();
    } catch (const drives::StartError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find("set MORVA_DRIVES"), std::string::npos) << error.what();
    }
  }
  // A GOTO after the last mount, "%%" and "%1" change nothing.
  const std::string conf =
      tree.Write("fine.conf", Autoexec({"mount c d1 %1", "echo 100%% %PATH%", "goto end"})).string();
  EXPECT_EQ(drives::ReadDosboxConf(conf, tree.Root().string()).drives.size(), 1u);
}

// Lines of every length read as short ones do, with no more of a line held
// than the emulator's AUTOEXEC.BAT could take: long comments, blanks around
// a mount, long headers of unknown sections (which leave [autoexec] going
// on), text after a known header, and a header that is never closed. A long
// line of [autoexec] itself is more than the emulator takes.
TEST_F(DosboxConfTest, LinesOfEveryLengthReadAsShortOnes) {
  for (const char* dir : {"c", "d", "e", "g", "q"}) tree.Dir(dir);
  for (const std::size_t n : {0u, 1u, 255u, 4096u, 65537u, 200000u}) {
    SCOPED_TRACE(n);
    const std::string blanks(n, ' ');
    const std::string conf = tree.Write("long.conf",
                                        "[autoexec]\n"
                                        "#" + std::string(n, 'c') + "\n" +
                                        blanks + "\n"
                                        "mount c " + tree.Path("c").string() + blanks + "\t\r\n" +
                                        blanks + "mount d " + tree.Path("d").string() + "\n"
                                        "[s" + std::string(n, 's') + "]\n"
                                        "mount q " + tree.Path("q").string() + "\n"
                                        "[sdl]" + std::string(n, 'x') + "\n"
                                        "mount r " + tree.Path("c").string() + "\n"
                                        "[autoexec]" + std::string(n, 'x') + "\n"
                                        "mount e " + tree.Path("e").string() + "\n"
                                        "[" + std::string(n, 's') + "\n"
                                        "mount g " + tree.Path("g").string()).string();
    std::string letters;
    for (const drives::ConfDrive& drive : drives::ReadDosboxConf(conf, tree.Root().string()).drives)
      letters += drive.letter;
    EXPECT_EQ(letters, "CDEGQ");
  }
  for (const std::size_t n : {4096u, 200000u}) {
    const std::string conf = tree.Write("long.conf", "[autoexec]\nrem " + std::string(n, 'r') + "\n").string();
    try {
      drives::ReadDosboxConf(conf, tree.Root().string());
      ADD_FAILURE() << "no StartError for a line of " << n << " characters";
    } catch (const drives::StartError& error) {
      EXPECT_NE(std::string(error.what()).find("hold " + std::to_string(n + 5) + " bytes"), std::string::npos)
          << error.what();
    }
  }
}

TEST_F(DosboxConfTest, FilesThatGiveNoDriveStopTheStart) {
  const std::string images = tree.Write("images.conf", "[autoexec]\nimgmount c hd.img -t hdd\n").string();
  const std::string other = tree.Write("other.conf", "[sdl]\nmount c .\n").string();
  // The emulator stops as it starts when [autoexec] outgrows its AUTOEXEC.BAT.
  std::string longText = "[autoexec]\nmount c .\n";
  for (int k = 0; k < 41; ++k) longText += "rem " + std::string(95, 'x') + "\n";
  const std::string tooLong = tree.Write("long.conf", longText).string();
  const struct {
    std::string value;
    std::string message;
  } cases[] = {
      {images, "MORVA_DOSBOX_CONF: no drive that the programs can use is mounted in \"" + images + "\""},
      {other, "MORVA_DOSBOX_CONF: no drive that the programs can use is mounted in \"" + other + "\""},
      {tree.Path("none.conf").string(),
       "MORVA_DOSBOX_CONF: the file \"" + tree.Path("none.conf").string() + "\" cannot be read"},
      {tree.Path("").string(), "MORVA_DOSBOX_CONF: the file \"" + tree.Path("").string() + "\" cannot be read"},
      {" ; ", "MORVA_DOSBOX_CONF: no file named"},
      {tooLong, "MORVA_DOSBOX_CONF: the [autoexec] sections of \"" + tooLong +
                    "\" hold 4110 bytes, more than the emulator takes (about 4063): it stops as it starts, and "
                    "mounts nothing"},
  };
  for (const auto& c : cases) {
    tree.SetEnv("MORVA_DOSBOX_CONF", c.value);
    try {
      dos::StartDos("");
      ADD_FAILURE() << "no StartError for " << c.value;
    } catch (const drives::StartError& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
  // The refused line is still there to be told.
  tree.SetEnv("MORVA_DOSBOX_CONF", images);
  EXPECT_THROW(dos::StartDos(""), drives::StartError);
  ASSERT_EQ(drives::StartNotices().size(), 1u);
  EXPECT_NE(drives::StartNotices()[0].find(images + " line 2: the emulator mounts nothing"), std::string::npos);
}

// The program starts where the emulator's shell stands when [autoexec]
// ends, unless it is started on a drive; a letter the emulator holds stays
// out of the programs' reach even for the start directory.
TEST_F(DosboxConfTest, TheProgramStartsWhereTheEmulatorsShellStands) {
  MakeConfWorld(tree);
  tree.Write("start/.keep", "");
  const std::string conf =
      tree.Write("start.conf", Autoexec({"mount c " + tree.Path("d1").string(), "imgmount a " +
                                                                             tree.Path("disk.img").string() +
                                                                             " -t hdd -size 512,63,16,100",
                                         "a:", "c:"}))
          .string();
  tree.SetEnv("MORVA_DOSBOX_CONF", conf);
  {
    InDirectory in(tree.Path("start"));
    dos::StartDos("");
    std::string current;
    ASSERT_TRUE(dos::GetCurrentDirectory(0, current));
    EXPECT_EQ(current, "C:\\");
    EXPECT_EQ(drives::MappedDrives().size(), 1u) << "the start directory takes no letter";
    ASSERT_EQ(drives::LeftOutDrives().size(), 1u);
    EXPECT_EQ(drives::LeftOutDrives()[0].letter, 'A');
  }
  {
    InDirectory in(tree.Path("ddir"));
    tree.Write("start.conf", Autoexec({"mount c " + tree.Path("d1").string(), "c:", "mount d " + tree.Path("ddir").string()}));
    dos::StartDos("");
    std::string current;
    ASSERT_TRUE(dos::GetCurrentDirectory(0, current));
    EXPECT_EQ(current, "D:\\") << "a start directory on a drive wins";
  }
}

// A directory given with a trailing slash, or through "~", is the drive's
// root as the host spells it, so that a link inside the drive that names
// it absolutely is followed, and the undo finds the drive's root again.
TEST_F(DosboxConfTest, ATrailingSlashIsNoPartOfTheDrivesRoot) {
  MakeConfWorld(tree);
  InDirectory in(tree.Root());
  tree.Write("home/dos/MORVA/MORVA.EXE", "editor");
  ASSERT_EQ(symlink(tree.Path("home/dos/MORVA").c_str(), tree.Path("home/dos/LINK").c_str()), 0);
  for (const char* line : {"@mount c ~/dos/", "mount c ~/dos", "mount c home//dos/"}) {
    tree.SetEnv("MORVA_DOSBOX_CONF", tree.Write("slash.conf", Autoexec({line, "c:"})).string());
    dos::StartDos("");
    EXPECT_EQ(drives::DriveAt(2).root->hostPath, Canonical(tree.Path("home/dos"))) << line;
    dos::SearchRec rec;
    EXPECT_EQ(dos::FindFirst("C:\\LINK\\MORVA.EXE", dos::kAnyFile, rec), 0) << line;
  }
}

// MORVA_DRIVES is the user's word for the run: with both set, the
// configuration is not even read.
TEST_F(DosboxConfTest, DrivesVariableWinsOverTheConfiguration) {
  tree.SetEnv("MORVA_DOSBOX_CONF", tree.Path("missing.conf").string());
  InDirectory in(tree.Dir("c"));
  StartWithC();
  const auto drives = drives::MappedDrives();
  ASSERT_EQ(drives.size(), 1u);
  EXPECT_EQ(drives[0].origin, "MORVA_DRIVES");
  EXPECT_NE(drives::DriveMapSource().find("MORVA_DRIVES wins"), std::string::npos) << drives::DriveMapSource();
}

}  // namespace
