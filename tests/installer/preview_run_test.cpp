// Previews of the installer's runs: the drives stay as they were, to the
// last date and mark; the report, applied to a copy of the drives, gives
// the text files the real run then writes, and names the other files it
// writes; a run that stops says where.
#include <gtest/gtest.h>

#include "changes/journal_folder.h"
#include "support/installer_run.h"
#include "support/preview_patch.h"
#include "support/sample_runs.h"
#include "support/tree_state.h"

namespace {

// A file without a NUL byte is text to the report.
bool IsText(const std::string& bytes) { return bytes.find('\0') == std::string::npos; }

// The files of the drives, by their DOS paths, with their bytes.
std::map<std::string, std::string> DosFiles(const fs::path& root, const std::map<char, std::string>& dirs) {
  std::map<std::string, std::string> files;
  for (const auto& [letter, dir] : dirs)
    for (const auto& entry : fs::recursive_directory_iterator(root / dir))
      if (entry.is_regular_file()) {
        std::string dosPath = std::string(1, letter) + ":\\" + fs::relative(entry.path(), root / dir).string();
        std::replace(dosPath.begin(), dosPath.end(), '/', '\\');
        files[dosPath] = ScratchTree::ReadHost(entry.path());
      }
  return files;
}

// How many runs have a journal: a preview leaves none.
std::size_t JournalsKept() {
  const fs::path dir = changes::JournalFolderPath();
  return fs::exists(dir) ? std::distance(fs::directory_iterator(dir), fs::directory_iterator()) : 0;
}

const std::map<char, std::string> kDriveDirs = {{'A', "a"}, {'C', "c"}, {'D', "d"}};

TEST(Preview, ChangesNothingAndTellsWhatTheRunWrites) {
  for (const SampleRun& kind : kSampleRuns) {
    SCOPED_TRACE(kind.name);
    InstallerTree tree;
    PrintOutsideTheDrives(tree);
    kind.makeWorld(tree);
    const TreeState before = DrivesOf(tree);
    const auto filesBefore = DosFiles(tree.Root(), kDriveDirs);
    ScratchTree copy;
    for (const auto& [letter, dir] : kDriveDirs) fs::copy(tree.Path(dir), copy.Path(dir), fs::copy_options::recursive);

    const std::size_t journals = JournalsKept();
    const fs::path reportFile = tree.Path("preview.txt");
    const InstallerRun preview = RunWholeInstaller(tree, kind.keys, kind.startDir, PreviewOptions(reportFile.string()));
    ASSERT_EQ(preview.exitCode, 0) << preview.errors;
    EXPECT_EQ(InstallerRun::Row(25), " PREVIEW: nothing was written to any drive.");
    EXPECT_TRUE(SameTree(before, DrivesOf(tree)));
    EXPECT_EQ(JournalsKept(), journals);
    EXPECT_FALSE(fs::exists(tree.Path("printer")));
    const std::string report = tree.Read("preview.txt");
    EXPECT_NE(report.find("# The run would end with exit code 0.\n"), std::string::npos) << report;

    const InstallerRun real = RunWholeInstaller(tree, kind.keys, kind.startDir);
    ASSERT_EQ(real.exitCode, 0) << real.errors;
    const auto filesAfter = DosFiles(tree.Root(), kDriveDirs);

    PreviewPatch patch({{'A', copy.Path("a")}, {'C', copy.Path("c")}, {'D', copy.Path("d")}});
    ASSERT_EQ(patch.Apply(report), "") << report;
    const auto patched = DosFiles(copy.Root(), kDriveDirs);
    std::set<std::string> binariesWritten;
    for (const auto& [path, bytes] : filesAfter) {
      if (!IsText(bytes)) {
        const auto old = filesBefore.find(path);
        if (old == filesBefore.end() || old->second != bytes) binariesWritten.insert(path);
        continue;
      }
      const auto found = patched.find(path);
      EXPECT_TRUE(found != patched.end() && found->second == bytes) << path << " differs from the real run's";
    }
    for (const auto& [path, bytes] : patched)
      EXPECT_TRUE(!IsText(bytes) || filesAfter.count(path)) << path << " is not the real run's";
    EXPECT_EQ(patch.binaries, binariesWritten);
    const std::string printedByTheRun = fs::exists(tree.Path("printer")) ? tree.Read("printer") : "";
    EXPECT_EQ(patch.printed, printedByTheRun.empty()
                                 ? std::vector<std::string>{}
                                 : std::vector<std::string>{"LPT1: " + std::to_string(printedByTheRun.size()) + " bytes"});
  }
}

TEST(Preview, ARunThatStopsShowsItsChangesAndWhereItStopped) {
  InstallerTree tree;
  PrintOutsideTheDrives(tree);
  MakeConfiguredWorld(tree);
  // A directory where the run writes its script file stops it there.
  fs::remove(tree.Path("c/MORVA/MORVA.SCR"));
  tree.Dir("c/MORVA/MORVA.SCR");
  const TreeState before = DrivesOf(tree);
  const InstallerRun preview = RunWholeInstaller(tree, kConfigurationKeys, "c/MORVA", PreviewOptions());
  std::string stopRow = InstallerRun::Row(1);
  stopRow.erase(0, stopRow.find_first_not_of(' '));
  EXPECT_NE(preview.exitCode, 0);
  EXPECT_NE(stopRow.find("File error"), std::string::npos) << stopRow;
  EXPECT_TRUE(SameTree(before, DrivesOf(tree)));
  // The report follows the final screen on standard output.
  const std::size_t start = preview.output.find("# morvain --preview: the changes the run would make on the drives\n");
  ASSERT_NE(start, std::string::npos) << preview.output;
  ASSERT_NE(preview.output.find(" PREVIEW: nothing was written to any drive."), std::string::npos);
  const std::string report = preview.output.substr(start);
  EXPECT_NE(report.find("+++ C:\\MORVA\\MORVA.CFG\t"), std::string::npos) << report;
  EXPECT_EQ(report.find("ACAD.PGP"), std::string::npos) << report;
  EXPECT_NE(report.find("# The run would stop with exit code " + std::to_string(preview.exitCode) + ": " +
                        stopRow + "\n"),
            std::string::npos)
      << report;
}

}  // namespace
