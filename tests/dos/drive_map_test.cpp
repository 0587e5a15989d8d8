// The drive map: start-up from the environment, current drives and
// directories, path resolution and the drive parameter blocks.
#include "dos/byte_file.h"
#include "dos/directory_search.h"
#include "dos/drive_services.h"
#include "dos/machine.h"
#include "dos/text_file.h"
#include "support/dos_fixture.h"
#include "program/program.h"

namespace {

// Returns the current directory of a drive, numbered here from 1 (3 is C:, 4 is D:) with 0 meaning
// the current drive, while CurrentDrive itself counts from 0 (2 is C:); on failure the expectation
// is recorded and whatever was left in dir is returned.
std::string Current(int drive = 0) {
  std::string dir;
  EXPECT_TRUE(dos::GetCurrentDirectory(drive, dir));
  return dir;
}

using DriveMapTest = DosTest;

TEST_F(DriveMapTest, MalformedVariablesNameTheVariableAndTheEntry) {
  const std::string c = Drive("c");
  struct Case {
    const char* variable;
    std::string value;
    std::string mustName;
  };
  // Each expected message must quote the whole offending entry, not just the variable, so a user
  // with several drives can see which one is wrong.
  const Case cases[] = {
      {"MORVA_DRIVES", "C" + c, "\"C" + c + "\""},                        // no "="
      {"MORVA_DRIVES", "C=" + c + ";c=" + c, "\"c=" + c + "\""},           // a letter twice
      {"MORVA_DRIVES", "C=" + c + "/missing", "\"C=" + c + "/missing\""},  // no such directory
      {"MORVA_DRIVES", "C=" + c + ",floppy", "\"C=" + c + ",floppy\""},    // unknown kind
      {"MORVA_DRIVES", "CD=" + c, "\"CD=" + c + "\""},                    // not a letter
      {"MORVA_TODAY", "2024-02-30", "\"2024-02-30\""},
      {"MORVA_TODAY", "24-1-1", "\"24-1-1\""},
      {"MORVA_BIOS", "FC,00", "\"FC,00\""},
      {"MORVA_BIOS", "FG,00,06/10/85", "\"FG,00,06/10/85\""},
      {"MORVA_BIOS", "FC,00,6/10/85", "\"FC,00,6/10/85\""},
  };
  // Every case starts from a valid C: mapping with no date or BIOS set, so only the variable under
  // test is malformed; a MORVA_DRIVES case overwrites that mapping.
  for (const auto& c2 : cases) {
    tree.SetEnv("MORVA_DRIVES", "C=" + c);
    tree.SetEnv("MORVA_TODAY", std::nullopt);
    tree.SetEnv("MORVA_BIOS", std::nullopt);
    tree.SetEnv(c2.variable, c2.value);
    // ADD_FAILURE is reached only when StartDos returns instead of throwing drives::StartError.
    try {
      dos::StartDos("");
      ADD_FAILURE() << "no StartError for " << c2.variable << "=" << c2.value;
    } catch (const drives::StartError& error) {
      const std::string message = error.what();
      // rfind with position 0 checks that the message begins with the variable's name.
      EXPECT_EQ(message.rfind(c2.variable, 0), 0u) << message;
      EXPECT_NE(message.find(c2.mustName), std::string::npos) << message;
    }
  }
}

// A BIOS date is checked as a date: the months' lengths, and February 29
// in the years that 4 divides, whichever century the two digits mean.
TEST_F(DriveMapTest, BiosDatesAreDatesACalendarHas) {
  struct Case {
    const char* date;
    bool accepted;
  };
  // The year's two digits are only tested for divisibility by 4, so 02/29/00 is taken while
  // 02/29/89 is refused; months 00 and 13 and day 00 are refused as well.
  const Case cases[] = {
      {"01/01/00", true},  {"12/31/99", true},  {"06/10/85", true},  {"02/29/88", true},
      {"02/29/00", true},  {"04/30/91", true},  {"02/28/89", true},  {"13/45/85", false},
      {"00/10/85", false}, {"13/01/85", false}, {"06/00/85", false}, {"01/32/85", false},
      {"04/31/91", false}, {"02/30/88", false}, {"02/29/89", false}, {"11/31/90", false},
  };
  for (const Case& c : cases) {
    tree.SetEnv("MORVA_DRIVES", "C=" + Drive("c"));
    tree.SetEnv("MORVA_BIOS", std::string("FC,00,") + c.date);
    try {
      dos::StartDos("");
      EXPECT_TRUE(c.accepted) << c.date << " was taken";
      std::string date;
      // Offsets 0xFFF5 to 0xFFFC are eight bytes, one per character of "MM/DD/YY", so an accepted
      // date must read back exactly as it was given.
      for (std::uint16_t offset = 0xFFF5; offset <= 0xFFFC; ++offset)
        date += static_cast<char>(dos::BiosRomByte(offset));
      EXPECT_EQ(date, c.date);
    } catch (const drives::StartError& error) {
      EXPECT_FALSE(c.accepted) << c.date << ": " << error.what();
      EXPECT_NE(std::string(error.what()).find(std::string("\"FC,00,") + c.date + "\""),
                std::string::npos)
          << error.what();
    }
  }
}

TEST_F(DriveMapTest, AMalformedDriveMapStopsAProgramBeforeItsScreen) {
  tree.SetEnv("MORVA_SCREEN", "headless");
  tree.SetEnv("MORVA_KEYS", "");
  // The entry "D" has no "=", so start-up fails before the program body runs: exit code 2, nothing
  // on stdout, and one line on stderr prefixed by the program name and the variable.
  tree.SetEnv("MORVA_DRIVES", "C=" + Drive("c") + ";D");
  bool ran = false;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int code = RunProgram("morvacfg", "/usr/bin/morvacfg", [&] { ran = true; });
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 2);
  EXPECT_FALSE(ran);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "morvacfg: MORVA_DRIVES: no \"=\" in \"D\"\n");
}

// The fixture cleared MORVA_DRIVES, so the host working directory itself becomes the root of C:,
// and C: is the current drive.
TEST_F(DriveMapTest, WithoutDrivesTheStartDirectoryIsDriveC) {
  const fs::path start = tree.Dir("dist");
  InDirectory in(start);
  dos::StartDos("");
  EXPECT_EQ(dos::CurrentDrive(), 2);
  EXPECT_EQ(Current(), "C:\\");
  EXPECT_EQ(fs::path(dos::HostPath("C:\\MORVA.EXE")), start / "MORVA.EXE");
}

// A start directory below a mapped root is named by its path from that root, in upper case.
TEST_F(DriveMapTest, StartDirectoryOnADriveBecomesItsCurrentDirectory) {
  tree.Dir("c/dist/disk1");
  InDirectory in(tree.Path("c/dist/disk1"));
  Start("C=" + Drive("c"));
  EXPECT_EQ(Current(), "C:\\DIST\\DISK1");
}

// Traced: with only C: mapped the start directory becomes A:; with A: and C: mapped it becomes B:;
// with A:, B: and C: mapped it becomes D:.
TEST_F(DriveMapTest, StartDirectoryOnNoDriveBecomesADriveOfItsOwn) {
  // A: when it is free, else the first free letter: never the root of a
  // drive that the user mapped for something else.
  const struct {
    std::string drives;
    const char* start;
  } cases[] = {
      {"C=" + Drive("c"), "A:\\"},
      {"C=" + Drive("c") + ";A=" + Drive("a"), "B:\\"},
      {"A=" + Drive("a") + ";B=" + Drive("b") + ";C=" + Drive("c"), "D:\\"},
  };
  const fs::path elsewhere = tree.Dir("elsewhere");
  InDirectory in(elsewhere);
  // Start is called again for each case, so each mapping is judged on its own.
  for (const auto& c : cases) {
    Start(c.drives);
    EXPECT_EQ(Current(), c.start) << c.drives;
    EXPECT_EQ(fs::path(dos::HostPath(std::string(c.start) + "X")), elsewhere / "X") << c.drives;
  }
}

// A ChangeDirectory that names a drive also makes that drive current, so after D:\WORK the current
// drive is 3 (D:).
TEST_F(DriveMapTest, EachDriveKeepsItsOwnCurrentDirectory) {
  tree.Dir("c/acad/support");
  tree.Dir("d/work");
  Start("C=" + Drive("c") + ";D=" + Drive("d"));
  dos::ChangeDirectory("C:\\ACAD\\SUPPORT");
  dos::ChangeDirectory("D:\\WORK");
  ASSERT_EQ(dos::IoResult(), 0);
  EXPECT_EQ(dos::CurrentDrive(), 3);
  EXPECT_EQ(Current(3), "C:\\ACAD\\SUPPORT");
  EXPECT_EQ(Current(4), "D:\\WORK");
  // A relative path goes from its drive's own current directory.
  dos::ChangeDirectory("C:..");
  EXPECT_EQ(Current(3), "C:\\ACAD");
  EXPECT_EQ(dos::CurrentDrive(), 2);
  // The host's own working directory is never changed.
  EXPECT_NE(fs::current_path(), tree.Path("c/acad"));
}

// Extra ".." at the root stays at the root in all three services: full path, change of directory
// and host path.
TEST_F(DriveMapTest, DotDotNeverLeavesTheRoot) {
  StartWithC();
  EXPECT_EQ(dos::FullPath("C:\\..\\.."), "C:\\");
  dos::ChangeDirectory("C:\\..\\..");
  EXPECT_EQ(dos::IoResult(), 0);
  EXPECT_EQ(Current(), "C:\\");
  EXPECT_EQ(fs::path(dos::HostPath("C:\\..\\..\\ACAD.PGP")), tree.Path("c/ACAD.PGP"));
}

// Each component is cut to eight characters and its extension to three, so MorvaEditor becomes
// MORVAEDI and long.text becomes LONG.TEX; an empty result means the path is refused.
TEST_F(DriveMapTest, FullPathCutsAndUpperCasesEveryComponent) {
  tree.Dir("c/acad");
  StartWithC();
  dos::ChangeDirectory("c:\\acad");
  const struct {
    const char* path;
    const char* full;
  } cases[] = {
      {"morva.lsp", "C:\\ACAD\\MORVA.LSP"},
      {"\\MorvaEditor\\long.text", "C:\\MORVAEDI\\LONG.TEX"},
      {"..\\a\\.\\b\\", "C:\\A\\B"},
      {"c:", "C:\\ACAD"},
      {"Q:\\X", ""},         // an unmapped drive
      {"C:\\A+B", ""},       // a character DOS refuses
      {"C:\\A.B.C", ""},     // a second dot
  };
  for (const auto& c : cases) EXPECT_EQ(dos::FullPath(c.path), c.full) << c.path;
}

// Neither failure moves the current drive or C:'s current directory.
TEST_F(DriveMapTest, ChangingToAMissingDirectoryOrDriveFails) {
  StartWithC();
  const int drive = dos::CurrentDrive();
  dos::ChangeDirectory("C:\\NOWHERE");
  EXPECT_EQ(dos::IoResult(), dos::kPathNotFound);
  dos::ChangeDirectory("Q:\\");
  EXPECT_EQ(dos::IoResult(), dos::kInvalidDrive);
  EXPECT_EQ(Current(3), "C:\\");
  EXPECT_EQ(dos::CurrentDrive(), drive);
}

// Only the last level is made; a missing parent gives kPathNotFound, and since "morvaeditor" was
// cut to MORVAEDI, the third call meets the existing directory and gets kAccessDenied.
TEST_F(DriveMapTest, MakeDirectoryCreatesOneLevelInUpperCase) {
  StartWithC();
  dos::MakeDirectory("C:\\morvaeditor");
  EXPECT_EQ(dos::IoResult(), 0);
  EXPECT_TRUE(fs::is_directory(tree.Path("c/MORVAEDI")));
  dos::MakeDirectory("C:\\NEW\\SUB");
  EXPECT_EQ(dos::IoResult(), dos::kPathNotFound);
  dos::MakeDirectory("C:\\MORVAEDI");
  EXPECT_EQ(dos::IoResult(), dos::kAccessDenied);
}

// The device names stand for devices in every directory, whatever their
// extension: DOS never makes them as directories or files, and a host
// directory of such a name cannot be entered, nor can anything below it.
TEST_F(DriveMapTest, DeviceNamesAreNeitherDirectoriesNorFiles) {
  const fs::path work = tree.Write("c/WORK/X.TXT", "x").parent_path();
  StartWithC();
  // The names come in either case and with or without an extension, and each must be refused the
  // same way.
  for (const std::string name : {"CON", "prn", "AUX", "NUL.TXT", "CLOCK$", "LPT3", "COM4.DAT"}) {
    SCOPED_TRACE(name);
    const std::string path = "C:\\WORK\\" + name;
    dos::MakeDirectory(path);
    EXPECT_EQ(dos::IoResult(), dos::kAccessDenied);
    dos::ByteFile file;
    file.Assign(path);
    file.Rewrite();
    EXPECT_EQ(dos::IoResult(), dos::kAccessDenied);
    file.Discard();
    dos::TextFile existing;
    existing.Assign("C:\\WORK\\X.TXT");
    existing.Rename(path);
    EXPECT_EQ(dos::IoResult(), dos::kAccessDenied);
    // After every refused make, create and rename, WORK still holds only X.TXT.
    EXPECT_EQ(std::distance(fs::directory_iterator(work), {}), 1);

    // A host directory with the device name is made for this name only and removed at the end of
    // the pass, so the next name starts from a clean C:.
    tree.Write("c/" + name + "/SUB/FILE.TXT", "x");
    for (const std::string& dir : {"C:\\" + name, "C:\\" + name + "\\SUB"}) {
      dos::ChangeDirectory(dir);
      EXPECT_EQ(dos::IoResult(), dos::kPathNotFound) << dir;
    }
    file.Assign("C:\\" + name + "\\SUB\\FILE.TXT");
    file.Reset(true);
    EXPECT_EQ(dos::IoResult(), dos::kPathNotFound);
    dos::SearchRec rec;
    EXPECT_EQ(dos::FindFirst("C:\\" + name + "\\*.*", dos::kAnyFile, rec), dos::kPathNotFound);
    EXPECT_EQ(Current(3), "C:\\");
    fs::remove_all(tree.Path("c/" + name));
  }

  // Started there, a program is on no DOS drive, as in any directory that
  // DOS cannot name.
  InDirectory in(tree.Dir("c/NUL"));
  // Started inside a directory named NUL, the program gets a drive of its own, A:, as for any
  // start directory outside every mapped drive.
  StartWithC();
  EXPECT_EQ(Current(), "A:\\");
}

TEST_F(DriveMapTest, ParameterBlocksFollowTheDriveKinds) {
  const std::string c = Drive("c");
  // Drive numbers below count from 1 (A: is 1, C: is 3, E: is 5, N: is 14, Z: is 26), as the
  // parameter blocks are asked for; the kind follows the comma in each entry.
  Start("C=" + c + ";A=" + Drive("a") + ",floppy1440;E=" + c + ";N=" + Drive("n") + ",network");
  const auto fixed = dos::DriveParameterBlock(3);
  ASSERT_TRUE(fixed);
  EXPECT_EQ((*fixed)[0x17], 0xF8);
  EXPECT_EQ((*fixed)[0x08], 2);
  const auto floppy = dos::DriveParameterBlock(1);
  ASSERT_TRUE(floppy);
  EXPECT_EQ((*floppy)[0x17], 0xF0);
  // The two-byte values at 0x0D and 0x0F are read little-endian, low byte first.
  EXPECT_EQ((*floppy)[0x0D] | ((*floppy)[0x0E] << 8), 2848);
  EXPECT_EQ((*floppy)[0x0F] | ((*floppy)[0x10] << 8), 9);
  // E: maps C:'s directory, so DOS answers for C:.
  const auto substituted = dos::DriveParameterBlock(5);
  ASSERT_TRUE(substituted);
  // Byte 0 of E:'s block is 2, C:'s number counted from 0, because both map the same directory.
  EXPECT_EQ((*substituted)[0x00], 2);
  EXPECT_FALSE(dos::DriveParameterBlock(14));  // network: no block
  EXPECT_FALSE(dos::DriveParameterBlock(26));  // Z: unmapped
  const std::uint8_t* flags = dos::NetworkDriveFlags();
  ASSERT_NE(flags, nullptr);
  // NetworkDriveFlags is indexed by letter from 0; its low two bits are 1 for the network drive
  // and 0 for C:.
  EXPECT_EQ(flags['N' - 'A'] & 0x03, 0x01);
  EXPECT_EQ(flags['C' - 'A'] & 0x03, 0x00);
}

// A CD-ROM comes through a redirector: DOS has no parameter block for it and
// tells it as a network drive, and every write to it is refused with 5,
// whatever the host directory's permissions, while reading goes on.
TEST_F(DriveMapTest, ACdRomIsRedirectedAndNeverWritten) {
  const fs::path file = tree.Write("cd/README.DOC", "text\r\n");
  tree.Dir("cd/SUB");
  Start("C=" + Drive("c") + ";E=" + Drive("cd") + ",cdrom");
  EXPECT_FALSE(dos::DriveParameterBlock(5));
  const std::uint8_t* flags = dos::NetworkDriveFlags();
  ASSERT_NE(flags, nullptr);
  EXPECT_EQ(flags['E' - 'A'] & 0x03, 0x01);

  // Each refused write must report kAccessDenied, whether through IoResult or a returned code.
  const auto refused = [](const char* what, int error) { EXPECT_EQ(error, dos::kAccessDenied) << what; };
  dos::MakeDirectory("E:\\NEW");
  refused("mkdir", dos::IoResult());
  dos::TextFile text;
  text.Assign("E:\\NEW.TXT");
  text.Rewrite();
  refused("create", dos::IoResult());
  text.Assign("E:\\README.DOC");
  text.Rewrite();
  refused("create over", dos::IoResult());
  text.Rename("E:\\OTHER.DOC");
  refused("rename", dos::IoResult());
  text.KeepAsBackup("E:\\README.OLD");
  refused("backup", dos::IoResult());
  text.Erase();
  refused("erase", dos::IoResult());
  refused("attributes", dos::SetFileAttributes("E:\\README.DOC", dos::kHidden));
  dos::ByteFile bytes;
  bytes.Assign("E:\\README.DOC");
  bytes.Reset(false);
  refused("open for writing", dos::IoResult());
  bytes.Reset(true);
  ASSERT_EQ(dos::IoResult(), 0);
  // Changing the date is refused even on a file opened only for reading.
  refused("date", bytes.SetFTime(0x18A52000));
  bytes.Close();
  dos::IoResult();
  text.Reset();
  EXPECT_EQ(dos::IoResult(), 0) << "reading goes on";
  text.Close();
  dos::IoResult();

  // The CD-ROM folder still holds just README.DOC and SUB, with its text unchanged.
  EXPECT_EQ(std::distance(fs::directory_iterator(tree.Path("cd")), {}), 2);
  EXPECT_EQ(tree.Read("cd/README.DOC"), "text\r\n");
  // Copied to a writable drive, the file is written as any other.
  text.Assign("C:\\NEW.TXT");
  text.Rewrite();
  text.Close();
  EXPECT_EQ(dos::IoResult(), 0);
}

TEST_F(DriveMapTest, NoNetworkShellWithoutANetworkDrive) {
  StartWithC();
  EXPECT_EQ(dos::NetworkDriveFlags(), nullptr);
}

// 2024-02-29 is taken as a leap day, and the BIOS bytes are hexadecimal in either case, so "1a"
// reads as 0x1A.
TEST_F(DriveMapTest, MachineFactsComeFromTheEnvironment) {
  tree.SetEnv("MORVA_TODAY", "2024-02-29");
  tree.SetEnv("MORVA_BIOS", "F8,1a,06/10/85");
  tree.SetEnv("MORVA_PATH", "C:\\DOS;D:");
  StartWithC();
  const dos::Date today = dos::Today();
  EXPECT_EQ(today.year, 2024);
  EXPECT_EQ(today.month, 2);
  EXPECT_EQ(today.day, 29);
  EXPECT_EQ(dos::BiosRomByte(0xFFFE), 0xF8);
  EXPECT_EQ(dos::BiosRomByte(0xFFFF), 0x1A);
  std::string date;
  for (std::uint16_t offset = 0xFFF5; offset <= 0xFFFC; ++offset)
    date += static_cast<char>(dos::BiosRomByte(offset));
  EXPECT_EQ(date, "06/10/85");
  EXPECT_EQ(dos::PathVariable(), "C:\\DOS;D:");
  EXPECT_EQ(dos::DosVersion().major, 5);
}

// Without MORVA_BIOS the bytes at 0xFFFE and 0xFFFF default to 0xFC and 0x01.
TEST_F(DriveMapTest, DefaultBiosCanSetTheTypematicRate) {
  StartWithC();
  EXPECT_EQ(dos::BiosRomByte(0xFFFE), 0xFC);
  EXPECT_EQ(dos::BiosRomByte(0xFFFF), 0x01);
}

// ProgramPath is the program's DOS path when its host directory lies under a mapped drive, and
// empty otherwise.
TEST_F(DriveMapTest, ProgramPathOnlyOnAMappedDrive) {
  const fs::path program = tree.Write("c/morva/morvacfg", "");
  tree.SetEnv("MORVA_DRIVES", "C=" + Drive("c"));
  dos::StartDos(program.string());
  EXPECT_EQ(dos::ProgramPath(), "C:\\MORVA\\MORVACFG");
  // The program file need not exist for its directory to count.
  dos::StartDos(tree.Path("c/morva/gone").string());
  EXPECT_EQ(dos::ProgramPath(), "C:\\MORVA\\GONE");
  const fs::path elsewhere = tree.Write("bin/morvacfg", "");
  dos::StartDos(elsewhere.string());
  EXPECT_EQ(dos::ProgramPath(), "");
}

}  // namespace
