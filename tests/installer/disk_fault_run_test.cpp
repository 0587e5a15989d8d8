// Whole runs of the installer on a disk that fails them, at every host call
// that writes, creates, renames or closes, first full, then failing: each
// run ends as a complete run does or with the message of the step that
// failed, back in the start directory, and every file of the user's comes
// through whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <regex>
#include <set>

#include "dictionary/dictionary_store.h"
#include "dos/dos_start.h"
#include "support/disk_fault_sweep.h"
#include "support/installer_run.h"
#include "support/sample_world.h"

namespace {

// The step codes of the file steps.
const std::set<int> kStepCodes = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 16, 19, 20, 21, 22, 23,
                                  24, 25, 26, 27, 28, 29, 30, 31, 35, 38, 39, 40, 98, 99};

// The copy results that a failing call of each kind may give: a failed
// create 2, a failed write 4 (7 where it is the sync of the close), a
// failed rename or close 7.
const std::map<host::HostCallKind, std::set<int>> kCopyResults = {
    {host::HostCallKind::Create, {2}},
    {host::HostCallKind::Write, {4, 7}},
    {host::HostCallKind::Rename, {7}},
    {host::HostCallKind::Close, {7}},
};

// Whether a run with a failing call ended with the message of its step, on
// a cleared screen: the file-error abort with a step code, the three lines
// of a failed copy with the result of the call that failed, or the abort of
// a printer that failed the record.
testing::AssertionResult EndedByItsStep(const DiskFault& fault) {
  std::vector<std::string> message = {InstallerRun::Row(1)};
  static const std::regex fileError(" Sorry, MORVAIN has been aborted: File error ([0-9]+)\\.");
  static const std::regex copyError(" Error #([0-9]) copying A:\\\\[A-Z0-9.]+ to path C:\\\\MORVA\\.");
  std::smatch code;
  if (std::regex_match(message[0], code, fileError)) {
    if (!kStepCodes.count(std::stoi(code[1]))) return testing::AssertionFailure() << message[0];
  } else if (std::regex_match(message[0], code, copyError)) {
    if (!kCopyResults.at(fault.kind).count(std::stoi(code[1]))) return testing::AssertionFailure() << message[0];
    message.push_back(" Installation halted.  Correct the problem and run MORVAIN again or manually");
    message.push_back(" install MORVA.");
  } else if (message[0] != " Aborted, printer error.") {
    return testing::AssertionFailure() << "the run ended with: " << message[0];
  }
  for (int row = 2; row <= 25; ++row) {
    const std::string expected = row <= int(message.size()) ? message[row - 1] : "";
    if (InstallerRun::Row(row) != expected)
      return testing::AssertionFailure() << "row " << row << " holds " << InstallerRun::Row(row);
  }
  return testing::AssertionSuccess();
}

struct InstallerSweep {
  std::function<void(InstallerTree&)> makeWorld;
  std::string keys;         // a complete run, without screen checks: one after the
                            // last key that a run cut short reads would be made on
                            // its final screen
  std::string startDir;     // the host directory the run starts in
  std::string sourceDir;    // the same as DOS sees it
  std::string completed;    // row 1 of a complete run's final screen
  OtherWholeStates others;  // whole states of files between two steps of a run
  // Further checks of what a run cut short left.
  std::function<void(InstallerTree& tree, const TreeFiles& now)> alsoCheck;
};

// Sweeps full and failing disks over a run; gives the number of calls made
// to fail for each.
std::vector<long> SweepInstaller(const InstallerSweep& sweep) {
  std::optional<InstallerTree> tree;
  TreeFiles before, complete;
  std::vector<long> calls;
  for (const int hostError : {ENOSPC, EIO}) {
    calls.push_back(SweepDiskFaults(
        hostError,
        {[&] {
           tree.emplace();
           tree->SetEnv("MORVA_LPT1", "/dev/null");
           sweep.makeWorld(*tree);
           before = FilesBelow(tree->Root());
         },
         [&] {
           const InstallerRun run = RunWholeInstaller(*tree, sweep.keys, sweep.startDir);
           // Completed, or stopped by the fault with a file, copy or printer error.
           const int expected[] = {kExitInstalled, kExitFileError, kExitCopyError, kExitPrinterError};
           EXPECT_NE(std::find(std::begin(expected), std::end(expected), run.exitCode), std::end(expected))
               << run.exitCode << run.errors;
           EXPECT_EQ(run.exitCode == kExitInstalled, InstallerRun::Row(1) == sweep.completed) << run.errors;
         },
         [&](const DiskFault& fault) {
           SCOPED_TRACE(fault.Describe());
           const TreeFiles now = FilesBelow(tree->Root());
           // Before the checks below start the layer again.
           EXPECT_TRUE(CurrentDirectoryIs(sweep.sourceDir));
           if (fault.call == 0) complete = now;
           if (InstallerRun::Row(1) == sweep.completed) {
             EXPECT_TRUE(SameFiles(complete, now));
           } else {
             EXPECT_TRUE(EndedByItsStep(fault));
             EXPECT_TRUE(FilesCameThroughWhole(before, complete, now, sweep.others));
             if (sweep.alsoCheck) sweep.alsoCheck(*tree, now);
           }
         }}));
  }
  return calls;
}

void ReportFaultPoints(const std::string& run, const std::vector<long>& calls) {
  std::cout << "[ fault points ] " << run << ": " << calls[0] << " with ENOSPC, " << calls[1]
            << " with EIO\n";
}

// Each backup may be missing between its numbering and the run's new
// backup, and MORVA.CFO holds the previous MORVA.CFG while it is written.
OtherWholeStates BackupStates(const std::string& previousConfig) {
  return {{"c/MORVA/MORVALSP.OLD", {std::nullopt}},
          {"c/MORVA/MORVA.CFO", {previousConfig}},
          {"c/ACAD/ACAD_PGP.OLD", {std::nullopt}},
          {"c/ACAD/ACAD_LSP.OLD", {std::nullopt}}};
}

void SweepFirstInstallation(const char* what) {
  OtherWholeStates others = BackupStates("");
  // MORVA.LSP stands copied before it is rewritten.
  others["c/MORVA/MORVA.LSP"] = {ScratchTree::ReadHost(kExamples / "distribution" / "MORVA.LSP")};
  ReportFaultPoints(what, SweepInstaller({MakeSampleWorld, kFirstInstallationKeys, "a", "A:\\",
                                          kInstallationCompleted, others, {}}));
}

TEST(DiskFaultRun, FirstInstallationOfTheSampleWorld) { SweepFirstInstallation("morvain first Installation"); }

// The same where new files cannot be unnamed: each stands under a hidden
// name until it is complete, and a failing call must take that name away.
TEST(DiskFaultRun, FirstInstallationWithHiddenTemporaryNames) {
  struct PortableHostCalls {
    PortableHostCalls() { setenv("MORVA_HOST_CALLS", "portable", 1); }
    ~PortableHostCalls() { unsetenv("MORVA_HOST_CALLS"); }
  } portable;
  SweepFirstInstallation("morvain first Installation, portable host calls");
}

// The sample world after a first Installation, whose user has added words
// to the dictionary and colours to MORVA.CFG.
class InstalledWorld {
 public:
  InstalledWorld() {
    MakeSampleWorld(tree_);
    const InstallerRun run = RunWholeInstaller(tree_, kFirstInstallationKeys);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(InstallerRun::Row(1), kInstallationCompleted);
    ResetDictionaryStore();
    EXPECT_TRUE(OpenDictionary(kDictionary));
    for (const std::string& word : kUserWords) EXPECT_TRUE(AddWord(word)) << word;
    WalkWords([&](const std::string& word) { wordList_ += word + "\r\n"; });
    CloseDictionary();
    config_ = "/C0107\r\n" + tree_.Read("c/MORVA/MORVA.CFG");
    tree_.Write("c/MORVA/MORVA.CFG", config_);
  }

  // Words that no sample dictionary holds.
  const std::vector<std::string> kUserWords = {"QUUXPLOT", "ZYXLAYER"};
  static constexpr const char* kDictionary = "C:\\MORVA\\MORVA.DIC";

  void CopyInto(InstallerTree& tree) const {
    for (const char* drive : {"a", "c"}) {
      fs::copy(tree_.Path(drive), tree.Path(drive),
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
  }
  const std::string& Config() const { return config_; }
  // MORVA.WRD as the next Installation saves the words.
  const std::string& WordList() const { return wordList_; }

  // Whether the editor's dictionary of a tree knows the user's words.
  testing::AssertionResult DictionaryKeepsTheWords() const {
    dos::StartDos("");
    ResetDictionaryStore();
    if (!OpenDictionary(kDictionary, true)) return testing::AssertionFailure() << "no dictionary";
    std::string missing;
    for (const std::string& word : kUserWords)
      if (!IsWord(word)) missing += " " + word;
    CloseDictionary();
    if (missing.empty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the dictionary lacks" << missing;
  }

 private:
  InstallerTree tree_;
  std::string config_;
  std::string wordList_;
};

// A next Installation, over the first: the run cut short by a failing
// call leaves the user's words in the old dictionary, in the word list or
// in the new dictionary, and the user who runs the installer again, as the
// message asks, ends up with all of them in the new dictionary.
TEST(DiskFaultRun, NextInstallationKeepsTheUserWords) {
  const InstalledWorld world;
  const std::string newDictionary = ScratchTree::ReadHost(kExamples / "distribution" / "MORVA.DIC");
  OtherWholeStates others = BackupStates(world.Config());
  others["c/MORVA/MORVA.LSP"] = {ScratchTree::ReadHost(kExamples / "distribution" / "MORVA.LSP")};
  // The new dictionary stands copied before the words go into it; until
  // then they are in the word list.
  others["c/MORVA/MORVA.DIC"] = {newDictionary};
  others["c/MORVA/MORVA.WRD"] = {world.WordList()};
  auto wordsKept = [&](InstallerTree& tree, const TreeFiles& now) {
    if (now.at("c/MORVA/MORVA.DIC") == newDictionary) {
      EXPECT_TRUE(now.count("c/MORVA/MORVA.WRD")) << "the user's words are lost";
    }
    // Where the word list stands, the next run has to take it over.
    if (!now.count("c/MORVA/MORVA.WRD")) return;
    const InstallerRun again = RunWholeInstaller(tree, kNextInstallationKeys);
    EXPECT_EQ(again.exitCode, 0) << again.errors;
    EXPECT_EQ(InstallerRun::Row(1), kInstallationCompleted) << "run again";
    EXPECT_FALSE(tree.Exists("c/MORVA/MORVA.WRD")) << "run again";
    EXPECT_TRUE(world.DictionaryKeepsTheWords()) << "run again";
  };
  ReportFaultPoints("morvain next Installation",
                    SweepInstaller({[&](InstallerTree& tree) { world.CopyInto(tree); }, kNextInstallationKeys,
                                    "a", "A:\\", kInstallationCompleted, others, wordsKept}));
}

// A Configuration whose record is printed.
TEST(DiskFaultRun, Configuration) {
  ReportFaultPoints("morvain Configuration",
                    SweepInstaller({MakeConfiguredWorld, kConfigurationKeys, "c/MORVA", "C:\\MORVA",
                                    " MORVA v4.03 configuration completed 03/14/92.",
                                    BackupStates(kConfiguredSwitches), {}}));
}

}  // namespace
