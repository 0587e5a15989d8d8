// A whole Installation of the sample world on the drives of its DOSBox
// configuration (examples/dosbox.conf), and what the emulator itself then
// sees of it where DOSBox is installed; the same Installation from the
// distribution kept as a diskette image, and the refusals every write to
// that image meets; --drives on such a configuration.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstdio>
#include <ctime>
#include <map>

#include "dos/directory_search.h"
#include "dos/dos_start.h"
#include "support/installer_run.h"
#include "support/process_run.h"
#include "support/sample_world.h"

namespace {

// The sample world as run-sample lays it out: the distribution, dated as
// released, drive-c and the configuration beside them.
void MakeWorld(DriveTree& tree) {
  fs::copy(kExamples / "distribution", tree.Dir("distribution"), fs::copy_options::recursive);
  fs::copy(kExamples / "drive-c", tree.Dir("drive-c"), fs::copy_options::recursive);
  fs::copy_file(kExamples / "dosbox.conf", tree.Path("dosbox.conf"));
  std::tm release{};
  release.tm_year = 92;
  release.tm_mon = 1;
  release.tm_mday = 28;
  release.tm_hour = 4;
  release.tm_min = 3;
  release.tm_isdst = -1;
  const struct timespec times[2] = {{std::mktime(&release), 0}, {std::mktime(&release), 0}};
  for (const auto& entry : fs::directory_iterator(tree.Path("distribution")))
    utimensat(AT_FDCWD, entry.path().c_str(), times, 0);
}

struct HostFile {
  std::string bytes;
  std::time_t date = 0;
  mode_t mode = 0;
  std::string marks;  // user.DOSATTRIB, where the file has it
};

// Every file below a directory with its bytes, date, permissions and marks.
std::map<std::string, HostFile> FilesBelow(const fs::path& root) {
  std::map<std::string, HostFile> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    struct stat info {};
    stat(entry.path().c_str(), &info);
    char marks[64];
    const ssize_t length = getxattr(entry.path().c_str(), "user.DOSATTRIB", marks, sizeof marks);
    files[fs::relative(entry.path(), root).string()] = {ScratchTree::ReadHost(entry.path()), info.st_mtime,
                                                        info.st_mode & 07777,
                                                        length > 0 ? std::string(marks, static_cast<std::size_t>(length)) : ""};
  }
  return files;
}

// What a run wrote below a directory equals what another wrote: the same
// files with the same bytes, permissions and marks, dated alike (files the
// runs wrote today within the runs' time).
void ExpectSameFiles(const fs::path& expectedRoot, const fs::path& writtenRoot) {
  const auto expected = FilesBelow(expectedRoot);
  const auto written = FilesBelow(writtenRoot);
  ASSERT_EQ(written.size(), expected.size()) << writtenRoot;
  for (const auto& [name, file] : expected) {
    const auto found = written.find(name);
    ASSERT_NE(found, written.end()) << name;
    EXPECT_TRUE(found->second.bytes == file.bytes) << name << " differs";
    EXPECT_NEAR(static_cast<double>(found->second.date), static_cast<double>(file.date), 60.0) << name;
    EXPECT_EQ(found->second.mode, file.mode) << name;
    EXPECT_EQ(found->second.marks, file.marks) << name;
  }
}

InstallerRun InstallFromConf(DriveTree& tree) {
  MakeWorld(tree);
  tree.SetEnv("MORVA_DRIVES", std::nullopt);
  tree.SetEnv("MORVA_DOSBOX_CONF", "../dosbox.conf");
  return RunWholeInstaller(tree, kFirstInstallationKeys, "distribution");
}

// The configuration alone gives the drives that MORVA_DRIVES would: the
// same Installation writes the same files, byte for byte and date for date.
TEST(DosboxConfRun, AnInstallationOnTheConfigurationsDrivesWritesWhatTheDriveListWrites) {
  DriveTree byList;
  MakeWorld(byList);
  byList.SetEnv("MORVA_DOSBOX_CONF", std::nullopt);
  byList.SetEnv("MORVA_DRIVES", "A=" + byList.Path("distribution").string() + ",floppy1440;C=" +
                                    byList.Path("drive-c").string() + ",fixed");
  const InstallerRun listRun = RunWholeInstaller(byList, kFirstInstallationKeys, "distribution");
  ASSERT_EQ(listRun.exitCode, 0) << listRun.output << listRun.errors;

  DriveTree byConf;
  const InstallerRun confRun = InstallFromConf(byConf);
  ASSERT_EQ(confRun.exitCode, 0) << confRun.output << confRun.errors;
  EXPECT_EQ(confRun.errors, "");
  EXPECT_EQ(confRun.output, listRun.output);
  EXPECT_EQ(InstallerRun::Row(1), kInstallationCompleted);

  for (const char* drive : {"distribution", "drive-c"}) {
    SCOPED_TRACE(drive);
    ExpectSameFiles(byList.Path(drive), byConf.Path(drive));
  }
  EXPECT_NE(byConf.Read("drive-c/ACAD/ACAD.PGP").find("MORVA!,C:\\MORVA\\MORVA /A,300000,,0\r\n"),
            std::string::npos);
}

bool DosboxInstalled() { return std::system("command -v dosbox >/dev/null 2>&1") == 0; }

// DOSBox started headless on the same configuration, with a second one
// whose [autoexec] lists C:\MORVA and types ACAD.PGP into files, sees the
// copies with their DOS dates and ACAD.PGP with the editor's two lines.
TEST(DosboxConfRun, TheEmulatorSeesTheInstalledFiles) {
  if (!DosboxInstalled()) GTEST_SKIP() << "dosbox is not installed (Debian package dosbox)";
  DriveTree tree;
  const InstallerRun run = InstallFromConf(tree);
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;

  tree.Write("look.conf",
             "[sdl]\noutput=surface\n[mixer]\nnosound=true\n[midi]\nmpu401=none\nmididevice=none\n"
             "[speaker]\npcspeaker=false\ntandy=off\n[autoexec]\n"
             "dir C:\\MORVA > C:\\OUT.TXT\n"
             "type C:\\ACAD\\ACAD.PGP > C:\\PGP.TXT\n"
             "exit\n");
  // The emulator keeps its own settings under HOME; the tree stands in for
  // it, and a run that hangs is ended after a generous while.
  const ProcessRun emulator =
      RunProcess(tree, "timeout", {"-k", "10", "120", "dosbox", "-conf", "../dosbox.conf", "-conf", "../look.conf"},
                 {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}, {"HOME", tree.Root().string()}},
                 "", tree.Path("distribution"));
  ASSERT_EQ(emulator.code, 0) << emulator.out << emulator.err;

  const std::string listing = tree.Read("drive-c/OUT.TXT");
  ASSERT_FALSE(listing.empty()) << emulator.out << emulator.err;
  tree.SetEnv("MORVA_DRIVES", "C=" + tree.Path("drive-c").string());
  dos::StartDos("");
  for (const auto& entry : fs::directory_iterator(tree.Path("distribution"))) {
    const std::string name = entry.path().filename().string();
    dos::SearchRec rec;
    ASSERT_EQ(dos::FindFirst("C:\\MORVA\\" + name, dos::kAnyFile, rec), 0) << name;
    const std::uint32_t time = rec.Time();
    const unsigned day = (time >> 16) & 0x1F, month = (time >> 21) & 0x0F, year = 1980 + (time >> 25);
    const std::size_t dot = name.find('.');
    char head[64];
    std::snprintf(head, sizeof head, "%-8s %-3s", name.substr(0, dot).c_str(),
                  dot == std::string::npos ? "" : name.substr(dot + 1).c_str());
    const std::size_t at = listing.find(head);
    ASSERT_NE(at, std::string::npos) << name << " not listed:\n" << listing;
    const std::string line = listing.substr(at, listing.find('\n', at) - at);
    // The emulator writes the date in its country's order.
    bool dated = false;
    for (const char* format : {"%02u-%02u-%04u", "%02u/%02u/%04u", "%02u.%02u.%04u"}) {
      char dayFirst[16], monthFirst[16];
      std::snprintf(dayFirst, sizeof dayFirst, format, day, month, year);
      std::snprintf(monthFirst, sizeof monthFirst, format, month, day, year);
      dated = dated || line.find(dayFirst) != std::string::npos || line.find(monthFirst) != std::string::npos;
    }
    EXPECT_TRUE(dated) << line;
    if (name != "MORVA.LSP") {
      EXPECT_EQ(year, 1992u) << line;
    }
  }
  const std::string pgp = tree.Read("drive-c/PGP.TXT");
  EXPECT_EQ(pgp, tree.Read("drive-c/ACAD/ACAD.PGP"));
  EXPECT_NE(pgp.find("MORVA!,C:\\MORVA\\MORVA /A,300000,,0\r\nMORVAX,C:\\MORVA\\MORVA /X,300000,,4\r\n"),
            std::string::npos)
      << pgp;
}

bool Installed(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

const std::string kMorvain = MORVA_BINARY_DIR "/src/installer/morvain";
const std::string kMorvacfg = MORVA_BINARY_DIR "/src/colorcfg/morvacfg";

// The sample world with its distribution kept as a 1.44 MB diskette image,
// made by the host's tools from the files dated as released, and a
// configuration that mounts it as A: and drive-c as C: and leaves the
// emulator's shell on A:, where the programs then start.
void MakeImageWorld(DriveTree& tree, const std::string& moreLines = "") {
  MakeWorld(tree);
  const std::string image = tree.Path("MORVA.IMG").string();
  const std::string commands = "mkfs.fat -C " + image + " 1440 >/dev/null && MTOOLS_SKIP_CHECK=1 mcopy -m -i " +
                               image + " " + tree.Path("distribution").string() + "/* ::/";
  ASSERT_EQ(std::system(commands.c_str()), 0) << commands;
  fs::remove_all(tree.Path("distribution"));
  tree.Write("image.conf", "[autoexec]\nimgmount a MORVA.IMG -t floppy\nmount c drive-c\n" + moreLines + "a:\n");
  tree.SetEnv("MORVA_DRIVES", std::nullopt);
  tree.SetEnv("MORVA_DOSBOX_CONF", "image.conf");
}

#define SKIP_WITHOUT_IMAGE_TOOLS()                                                            \
  if (!Installed("mkfs.fat") || !Installed("mcopy"))                                          \
  GTEST_SKIP() << "mkfs.fat and mcopy are not installed (Debian packages dosfstools, mtools)"

// An Installation from the image writes, byte for byte, date for date and
// mark for mark, what the same Installation from the files in a directory
// writes; the image stays as it was.
TEST(DosboxConfRun, AnInstallationFromADisketteImageWritesWhatTheDirectoryRunWrites) {
  SKIP_WITHOUT_IMAGE_TOOLS();
  DriveTree byDirectory;
  MakeWorld(byDirectory);
  byDirectory.SetEnv("MORVA_DOSBOX_CONF", std::nullopt);
  byDirectory.SetEnv("MORVA_DRIVES", "A=" + byDirectory.Path("distribution").string() + ",floppy1440;C=" +
                                         byDirectory.Path("drive-c").string() + ",fixed");
  const InstallerRun directoryRun = RunWholeInstaller(byDirectory, kFirstInstallationKeys, "distribution");
  ASSERT_EQ(directoryRun.exitCode, 0) << directoryRun.output << directoryRun.errors;

  DriveTree byImage;
  MakeImageWorld(byImage);
  const std::string image = byImage.Read("MORVA.IMG");
  const InstallerRun imageRun = RunWholeInstaller(byImage, kFirstInstallationKeys, "");
  ASSERT_EQ(imageRun.exitCode, 0) << imageRun.output << imageRun.errors;
  EXPECT_EQ(imageRun.errors, "");
  EXPECT_EQ(imageRun.output, directoryRun.output);
  ExpectSameFiles(byDirectory.Path("drive-c"), byImage.Path("drive-c"));
  EXPECT_TRUE(byImage.Read("MORVA.IMG") == image) << "the image changed";
}

// Every write to the image fails as on a write-protected diskette, with the
// DOS programs' own message: a Configuration of the copy on A: stops at its
// first file step, MORVA.CFG, and the colour configurator cannot save; the
// image stays as it was.
TEST(DosboxConfRun, EveryWriteToTheImageIsRefusedAsOnAWriteProtectedDiskette) {
  SKIP_WITHOUT_IMAGE_TOOLS();
  DriveTree tree;
  MakeImageWorld(tree);
  const std::string image = tree.Read("MORVA.IMG");
  const InstallerRun configuration = RunWholeInstaller(tree, AnsweredWithEnter("<Enter><Enter>A:\\<Enter>"), "");
  // 98: the first step of writing MORVA.CFG.
  EXPECT_EQ(configuration.exitCode, 8) << configuration.output;
  EXPECT_EQ(InstallerRun::Row(1), FileErrorMessage(98)) << configuration.output;

  const ProcessRun colours = RunProcess(tree, kMorvacfg, {}, {{"MORVA_KEYS", "<F10>"}});
  EXPECT_EQ(colours.code, 13) << colours.out << colours.err;
  EXPECT_NE(colours.out.find("I/O error saving configuration file."), std::string::npos) << colours.out;
  EXPECT_TRUE(tree.Read("MORVA.IMG") == image) << "the image changed";
}

// --drives shows each letter in aligned columns with the line it came from,
// a letter the emulator holds that the programs leave out with why, and
// each line that mounts nothing with why.
TEST(DosboxConfRun, DrivesListsEveryLetterAndEveryLineLeftOut) {
  SKIP_WITHOUT_IMAGE_TOOLS();
  DriveTree tree;
  MakeImageWorld(tree, "imgmount d MORVA.IMG -t hdd -size 512,63,16,100\nmount e missing\n");
  const ProcessRun drives = RunProcess(tree, kMorvain, {"--drives"});
  ASSERT_EQ(drives.code, 0) << drives.err;
  EXPECT_EQ(drives.err, "");
  const std::string root = fs::canonical(tree.Root()).string();
  EXPECT_EQ(drives.out,
            "Drives from MORVA_DOSBOX_CONF (image.conf):\n"
            "  A:  image     " + root + "/MORVA.IMG  image.conf line 2\n"
            "  C:  fixed     " + root + "/drive-c    image.conf line 3\n"
            "  D:  left out  " + root + "/MORVA.IMG  image.conf line 4: an image mounted as a hard disk (-t hdd), "
            "which the programs cannot read\n"
            "Lines that mount nothing:\n"
            "  image.conf line 5: the emulator mounts nothing: the directory \"" + root +
            "/missing\" does not exist\n"
            "The program starts in A:\\.\n");
}

}  // namespace
