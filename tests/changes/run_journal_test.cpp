// The runs' journals: kept privately outside the drives, one per run that
// changed something, the last twenty of each program; a journal that
// cannot be written never changes what the run does.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "changes/journal_file.h"
#include "changes/journal_folder.h"
#include "changes/run_journal.h"
#include "dos/text_file.h"
#include "support/dos_fixture.h"

namespace {

// Journals go below the scratch tree's state folder, so the only runs these tests see are the ones
// they make.
class RunJournalTest : public DosTest {
 protected:
  RunJournalTest() { tree.SetEnv("XDG_STATE_HOME", tree.Path("state").string()); }

  // One run of a program that writes a file.
  void RunWriting(const std::string& program, const std::string& dosPath) {
    // The journal must be started before the write for the write to be recorded; EndJournal then
    // closes that run's journal.
    changes::StartJournal(program);
    dos::TextFile file;
    file.Assign(dosPath);
    file.Rewrite();
    file.WriteLn("text");
    file.Close();
    ASSERT_EQ(dos::IoResult(), dos::kIoOk);
    changes::EndJournal();
  }

  // The run folders of a program's journals, newest first.
  static std::vector<std::string> Runs(const std::string& program) {
    std::string problem;
    const host::Fd folder = changes::OpenJournalFolder(false, problem);
    // Where the journals' folder cannot be opened, the result is an empty list, not a failure.
    return folder ? changes::RunFoldersOf(folder.Get(), program) : std::vector<std::string>{};
  }

  static changes::RunJournal Read(const std::string& run) {
    std::string problem;
    const host::Fd folder = changes::OpenJournalFolder(false, problem);
    changes::RunJournal journal;
    EXPECT_TRUE(changes::ReadJournal(folder.Get(), run, journal, problem)) << problem;
    return journal;
  }
};

TEST_F(RunJournalTest, EachProgramKeepsItsLastTwentyRunsPrivately) {
  StartWithC();
  RunWriting("morvacfg", "C:\\COLOURS.TXT");
  // Twenty-two runs write F0 to F21; keeping twenty leaves F21 newest at the front and F2 at the
  // back, with F0 and F1 pruned.
  for (int run = 0; run < 22; ++run) RunWriting("morvain", "C:\\F" + std::to_string(run) + ".TXT");
  const std::vector<std::string> runs = Runs("morvain");
  ASSERT_EQ(runs.size(), changes::kKeptRuns);
  EXPECT_EQ(Read(runs.front()).records.at(0).name.label, "C:\\F21.TXT");
  EXPECT_EQ(Read(runs.back()).records.at(0).name.label, "C:\\F2.TXT");
  // The morvain runs do not prune morvacfg's single run, so each program is counted on its own.
  EXPECT_EQ(Runs("morvacfg").size(), 1u);

  const fs::path folder = changes::JournalFolderPath();
  struct stat info {};
  // The folder above the journals, the journals' folder and the newest run folder each allow only
  // their owner in.
  for (const fs::path& path : {folder.parent_path(), folder, folder / runs.front()}) {
    ASSERT_EQ(stat(path.c_str(), &info), 0) << path;
    EXPECT_EQ(info.st_mode & 0777, 0700u) << path;
  }
  ASSERT_EQ(stat((folder / runs.front() / "journal").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(RunJournalTest, ARunThatChangesNothingKeepsNone) {
  StartWithC();
  changes::StartJournal("morvain");
  changes::EndJournal();
  EXPECT_TRUE(Runs("morvain").empty());
  // Not even the journals' folder is made.
  EXPECT_FALSE(fs::exists(tree.Path("state/morva/journal")));
  EXPECT_EQ(changes::JournalProblem(), "");
}

TEST_F(RunJournalTest, AJournalThatCannotBeWrittenLeavesTheRunAsItIs) {
  StartWithC();
  // A plain file named state means the journals' folder can never be made below it.
  tree.Write("state", "a file where the journals' directory would be");
  RunWriting("morvain", "C:\\F.TXT");
  // The run's own write still lands.
  EXPECT_EQ(tree.Read("c/F.TXT"), "text\r\n");
  EXPECT_TRUE(Runs("morvain").empty());
  // The problem names the path that blocked the journal.
  EXPECT_NE(changes::JournalProblem().find(tree.Path("state").string()), std::string::npos)
      << changes::JournalProblem();
}

}  // namespace
