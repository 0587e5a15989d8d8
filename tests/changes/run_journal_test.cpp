// The runs' journals: kept privately outside the drives, one per run that
// changed something, the last twenty of each program; a journal that
// cannot be written never changes what the run does.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "changes/journal_file.h"
#include "changes/run_journal.h"
#include "dos/text_file.h"
#include "support/dos_fixture.h"

namespace {

class RunJournalTest : public DosTest {
 protected:
  RunJournalTest() { tree.SetEnv("XDG_STATE_HOME", tree.Path("state").string()); }

  // One run of a program that writes a file.
  void RunWriting(const std::string& program, const std::string& dosPath) {
    changes::StartJournal(program);
    dos::TextFile file;
    file.Assign(dosPath);
    file.Rewrite();
    file.WriteLn("text");
    file.Close();
    ASSERT_EQ(dos::IoResult(), dos::kIoOk);
    changes::EndJournal();
  }
};

TEST_F(RunJournalTest, EachProgramKeepsItsLastTwentyRunsPrivately) {
  StartWithC();
  RunWriting("morvacfg", "C:\\COLOURS.TXT");
  for (int run = 0; run < 22; ++run) RunWriting("morvain", "C:\\F" + std::to_string(run) + ".TXT");
  const std::vector<std::string> runs = changes::JournalsOf("morvain");
  ASSERT_EQ(runs.size(), changes::kKeptRuns);
  changes::RunJournal newest, oldest;
  ASSERT_TRUE(changes::ReadJournal(runs.front(), newest));
  ASSERT_TRUE(changes::ReadJournal(runs.back(), oldest));
  EXPECT_EQ(newest.records.at(0).name.label, "C:\\F21.TXT");
  EXPECT_EQ(oldest.records.at(0).name.label, "C:\\F2.TXT");
  EXPECT_EQ(changes::JournalsOf("morvacfg").size(), 1u);

  struct stat info {};
  ASSERT_EQ(stat(runs.front().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(stat((runs.front() + "/journal").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(RunJournalTest, ARunThatChangesNothingKeepsNone) {
  StartWithC();
  changes::StartJournal("morvain");
  changes::EndJournal();
  EXPECT_TRUE(changes::JournalsOf("morvain").empty());
  EXPECT_FALSE(fs::exists(tree.Path("state/morva/journal")));
}

TEST_F(RunJournalTest, AJournalThatCannotBeWrittenLeavesTheRunAsItIs) {
  StartWithC();
  tree.Write("state", "a file where the journals' directory would be");
  RunWriting("morvain", "C:\\F.TXT");
  EXPECT_EQ(tree.Read("c/F.TXT"), "text\r\n");
  EXPECT_TRUE(changes::JournalsOf("morvain").empty());
}

}  // namespace
