// A whole Installation of the sample world on the drives of its DOSBox
// configuration (examples/dosbox.conf), and what the emulator itself then
// sees of it where DOSBox is installed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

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

// Every file below a directory with its bytes and its date.
std::map<std::string, std::pair<std::string, std::time_t>> FilesBelow(const fs::path& root) {
  std::map<std::string, std::pair<std::string, std::time_t>> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    struct stat info {};
    stat(entry.path().c_str(), &info);
    files[fs::relative(entry.path(), root).string()] = {ScratchTree::ReadHost(entry.path()), info.st_mtime};
  }
  return files;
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
    const auto expected = FilesBelow(byList.Path(drive));
    const auto written = FilesBelow(byConf.Path(drive));
    ASSERT_EQ(written.size(), expected.size()) << drive;
    for (const auto& [name, file] : expected) {
      const auto found = written.find(name);
      ASSERT_NE(found, written.end()) << drive << "/" << name;
      EXPECT_TRUE(found->second.first == file.first) << drive << "/" << name << " differs";
      // Files the run wrote today are dated alike within the run's time.
      EXPECT_NEAR(static_cast<double>(found->second.second), static_cast<double>(file.second), 60.0)
          << drive << "/" << name;
    }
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

}  // namespace
