// Drives from a DOSBox configuration: the mount lines of the [autoexec]
// sections of one or more files, as the emulator runs them.
#include "drives/dosbox_conf.h"

#include <map>

#include "dos/dos_start.h"
#include "support/dos_fixture.h"

namespace {

using DosboxConfTest = DosTest;

struct Expected {
  drives::DriveKind kind;
  std::string hostDir;  // relative to the tree
  std::string origin;   // "FILE line N", FILE relative to the tree
};

// Two files read in order: their [autoexec] sections run one after the
// other, and what other sections hold is no command.
TEST_F(DosboxConfTest, MountLinesOfEveryAutoexecSectionMakeTheDriveMap) {
  const std::string home = tree.Dir("home").string();
  tree.SetEnv("HOME", home);
  for (const char* dir : {"home/dos/c", "start/floppy", "cd", "with blank", "d1", "d2", "e", "f", "g"})
    tree.Dir(dir);
  tree.Write("start/disk.img", "");
  const std::string first = tree.Write("first.conf",
                                       "[sdl]\r\n"
                                       "mount q " + tree.Path("d1").string() + "\r\n"  // not in [autoexec]
                                       "[AutoExec]\r\n"
                                       "# a comment\r\n"
                                       "\r\n"
                                       "@ECHO OFF\r\n"
                                       "  MOUNT C ~/dos/c\r\n"
                                       "Mount a floppy -T Floppy -LABEL disk1\r\n"
                                       "mount b: floppy -t floppy -size 512,1,720,720\r\n"
                                       "mount D \"" + tree.Path("with blank").string() + "\" -freesize 100\r\n"
                                       "mount E " + tree.Path("e").string() + " -t cdrom -label CD -ioctl\r\n"
                                       "imgmount g cd.iso -t iso\r\n"
                                       "mount h disk.img\r\n"
                                       "rem mount x nowhere\r\n"
                                       "c:\r\n"
                                       "cd \\ACAD\r\n"
                                       "set PATH=Z:\\;C:\\DOS\r\n"
                                       "mount\r\n"
                                       "[render]\r\n"
                                       "mount r " + tree.Path("d1").string() + "\r\n"
                                       ).string();
  const std::string second = tree.Write("second.conf",
                                        "[autoexec]\n"
                                        "mount c " + tree.Path("d1").string() + "\n"   // C: is mounted: refused
                                        "mount -u e\n"
                                        "mount E " + tree.Path("f").string() + " -t DIR\n"  // E: again, after -u
                                        "mount z " + tree.Path("d2").string() + "\n"    // the emulator's own
                                        "mount f ../cd -t cdrom -usecd 0\n"
                                        "mount y " + tree.Path("g").string() + "\n"
                                        "mount -U Y\n"
                                        "garbage \"line\n"
                                        "[autoexec]\n"
                                        "exit\n").string();
  InDirectory in(tree.Path("start"));
  tree.SetEnv("MORVA_DOSBOX_CONF", first + ";" + second);
  dos::StartDos("");

  using drives::DriveKind;
  const std::string f1 = first + " line ", f2 = second + " line ";
  const std::map<char, Expected> expected = {
      {'A', {DriveKind::Floppy1440, "start/floppy", f1 + "8"}},
      {'B', {DriveKind::Floppy360, "start/floppy", f1 + "9"}},
      {'C', {DriveKind::Fixed, "home/dos/c", f1 + "7"}},
      {'D', {DriveKind::Fixed, "with blank", f1 + "10"}},
      {'E', {DriveKind::Fixed, "f", f2 + "4"}},
      {'F', {DriveKind::CdRom, "cd", f2 + "6"}},
  };
  const auto drives = drives::MappedDrives();
  ASSERT_EQ(drives.size(), expected.size() + 1);  // and the start directory, on no drive
  for (const auto& drive : drives) {
    const auto found = expected.find(drive.letter);
    if (found == expected.end()) {
      EXPECT_EQ(drive.letter, 'G') << "the start directory takes the first free letter";
      EXPECT_EQ(drive.origin, "the start directory");
      continue;
    }
    EXPECT_EQ(drive.kind, found->second.kind) << drive.letter;
    EXPECT_EQ(fs::path(drive.hostDir), tree.Path(found->second.hostDir)) << drive.letter;
    EXPECT_EQ(drive.origin, found->second.origin) << drive.letter;
  }
  const std::vector<std::string> notices = {
      "MORVA_DOSBOX_CONF: " + f1 + "12: G: is a disk image (imgmount), which the programs cannot use; it is left out",
      "MORVA_DOSBOX_CONF: " + f1 + "13: H: is a disk image, which the programs cannot use; it is left out",
      "MORVA_DOSBOX_CONF: " + f2 + "2: C: is mounted already (" + f1 + "7), and the emulator refuses this mount too",
      "MORVA_DOSBOX_CONF: " + f2 + "5: Z: is the emulator's own drive and is never mapped",
  };
  EXPECT_EQ(drives::StartNotices(), notices);
}

// A line the programs cannot read stops the start with a message that names
// the file and the line, as a malformed MORVA_DRIVES does.
TEST_F(DosboxConfTest, LinesThatCannotBeReadNameTheirFileAndLine) {
  tree.Dir("c");
  struct Case {
    std::string line;
    std::string problem;
  };
  const Case cases[] = {
      {"mount c \"c", "a quote that is not closed"},
      {"mount c c d", "more than a drive letter and a directory"},
      {"mount cd c", "no drive letter"},
      {"mount 2 c", "no drive letter"},
      {"mount c missing", "no directory \"" + tree.Path("missing").string() + "\""},
      {"mount c c -t", "the option -t without its value"},
      {"mount c c -t overlay", "a drive type the programs do not know, overlay"},
      {"mount c c -ro", "an option the programs do not know, -ro"},
      {"mount a c -t floppy -size 512,1,5760,5760", "a diskette size that DOS does not format"},
      {"mount a c -t floppy -size 512,1", "a diskette -size that is not four numbers"},
      {"mount -u c d", "more than a drive letter"},
  };
  InDirectory in(tree.Path(""));
  for (const Case& c : cases) {
    const std::string conf = tree.Write("bad.conf", "[autoexec]\nmount d c\n" + c.line + "\n").string();
    tree.SetEnv("MORVA_DOSBOX_CONF", conf);
    try {
      dos::StartDos("");
      ADD_FAILURE() << "no StartError for " << c.line;
    } catch (const drives::StartError& error) {
      const std::string message = error.what();
      EXPECT_EQ(message.rfind("MORVA_DOSBOX_CONF: " + conf + " line 3: " + c.problem, 0), 0u) << message;
      EXPECT_NE(message.find("\"" + c.line + "\""), std::string::npos) << message;
    }
  }
}

// Lines of every length give the drives that short ones give, with no more
// of a line held than a command can use: blanks around a mount, long
// comments, other commands and long section names; a mount line longer than
// any mount needs is refused.
TEST_F(DosboxConfTest, LinesOfEveryLengthGiveTheSameDrives) {
  for (const char* dir : {"c", "d", "e", "g"}) tree.Dir(dir);
  for (const std::size_t n : {0u, 1u, 255u, 65535u, 65536u, 65537u, 200000u}) {
    SCOPED_TRACE(n);
    const std::string blanks(n, ' ');
    const std::string conf = tree.Write("long.conf",
                                        "[autoexec]\n"
                                        "rem " + std::string(n, 'r') + "\n"
                                        "#" + std::string(n, 'c') + "\n"
                                        "mount c " + tree.Path("c").string() + blanks + "\t\r\n" +
                                        blanks + "mount d " + tree.Path("d").string() + "\n"
                                        "[" + std::string(n, 's') + "]\n"
                                        "mount q " + tree.Path("c").string() + "\n"
                                        "[autoexec]" + std::string(n, 'x') + "\n"
                                        "mount e " + tree.Path("e").string() + "\n"
                                        "[" + std::string(n, 's') + "\n"  // no section: [autoexec] goes on
                                        "mount g " + tree.Path("g").string()).string();
    const drives::ConfDrives read = drives::ReadDosboxConf(conf, tree.Path("").string());
    std::string letters;
    for (const drives::ConfMount& mount : read.mounts) letters += mount.letter;
    EXPECT_EQ(letters, "CDEG");
    EXPECT_TRUE(read.notices.empty());
  }

  const std::string start = "mount c " + tree.Path("c").string() + " -label ";
  const std::string longest = start + std::string(65536 - start.size(), 'l');
  const std::string conf = tree.Write("long.conf", "[autoexec]\n" + longest + "\n").string();
  EXPECT_EQ(drives::ReadDosboxConf(conf, tree.Path("").string()).mounts.size(), 1u);
  tree.Write("long.conf", "[autoexec]\n" + longest + "l\n");
  try {
    drives::ReadDosboxConf(conf, tree.Path("").string());
    ADD_FAILURE() << "no StartError for a mount line of 65537 characters";
  } catch (const drives::StartError& error) {
    EXPECT_EQ(error.what(), "MORVA_DOSBOX_CONF: " + conf + " line 2: a line longer than 65536 characters in \"" +
                                longest.substr(0, 60) + "...\"");
  }
}

TEST_F(DosboxConfTest, FilesThatGiveNoDriveStopTheStart) {
  const std::string images = tree.Write("images.conf", "[autoexec]\nimgmount c hd.img -t hdd\n").string();
  const std::string other = tree.Write("other.conf", "[sdl]\nmount c .\n").string();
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
  // The image's notice is still there to be told.
  tree.SetEnv("MORVA_DOSBOX_CONF", images);
  EXPECT_THROW(dos::StartDos(""), drives::StartError);
  ASSERT_EQ(drives::StartNotices().size(), 1u);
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
