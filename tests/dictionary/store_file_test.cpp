// How the store reads and writes its file: all of it once at open, nothing
// while words are looked up and added, and all of it once at close, through
// a new file that replaces the old one only when complete.
#include <cerrno>
#include <functional>

#include "dictionary_files.h"
#include "dos/directory_search.h"
#include "host/disk_calls.h"
#include "dos/io_result.h"
#include "support/file_size_limit.h"
#include "support/generated_words.h"
#include "support/host_calls.h"

namespace {

// The calls that work makes, less those that counting them costs.
HostCalls CallsOf(const std::function<void()>& work) {
  const HostCalls first = HostCallsSoFar();
  const HostCalls before = HostCallsSoFar();
  work();
  const HostCalls after = HostCallsSoFar();
  return {after.reads - before.reads - (before.reads - first.reads),
          after.writes - before.writes - (before.writes - first.writes)};
}

// Words of 30 letters: a section of 500 cells takes 16 of them, so 40 need
// new sections.
std::vector<std::string> LongWords() { return GeneratedWords(40, 30, 30); }

TEST_F(DictionaryTest, TheFileIsReadAtOpenAndWrittenOnceAtClose) {
  if (HostCallsSoFar().reads < 0) GTEST_SKIP() << "the kernel counts no read calls";
  CreateDictionary("C:\\T.DIC");
  ASSERT_TRUE(AddWord("CAT"));
  CloseDictionary();
  const std::string before = FileBytes("T.DIC");

  ASSERT_TRUE(OpenDictionary("C:\\T.DIC"));
  EXPECT_EQ(CallsOf([&] {
              EXPECT_TRUE(IsWord("CAT"));
              EXPECT_TRUE(AddWord("CAR"));
              for (const std::string& word : LongWords()) EXPECT_TRUE(AddWord(word));
              EXPECT_EQ(Words().size(), 42u);
            }),
            (HostCalls{0, 0}));
  EXPECT_TRUE(FileBytes("T.DIC") == before) << "T.DIC changed before the close";
  EXPECT_GT(CallsOf(CloseDictionary).writes, 0);
  EXPECT_EQ(dos::IoResult(), dos::kIoOk);

  ASSERT_TRUE(OpenDictionary("C:\\T.DIC"));
  EXPECT_EQ(Words().size(), 42u);
  EXPECT_EQ(CallsOf(CloseDictionary).writes, 0);  // nothing changed, nothing written
}

// A full disk at the close leaves the previous file as it was and no part
// of the new one; the failure is left pending for the caller.
TEST_F(DictionaryTest, AFailedWriteBackLeavesThePreviousFileWhole) {
  CreateDictionary("C:\\T.DIC");
  ASSERT_TRUE(AddWord("CAT"));
  CloseDictionary();
  const std::string before = FileBytes("T.DIC");
  ASSERT_TRUE(OpenDictionary("C:\\T.DIC"));
  for (const std::string& word : LongWords()) ASSERT_TRUE(AddWord(word));
  {
    FileSizeLimit full(before.size() + 1000);
    CloseDictionary();
  }
  EXPECT_EQ(dos::IoResult(), dos::kDiskWriteError);
  EXPECT_TRUE(FileBytes("T.DIC") == before) << "T.DIC changed";
  EXPECT_EQ(std::distance(fs::directory_iterator(tree.Path("c")), fs::directory_iterator()), 1);
}

// A file read whole is open whatever its close says: nothing was written
// to it, and a dictionary taken for missing would lose its user's words
// when the installer copies a new one over it.
TEST_F(DictionaryTest, AFailedCloseAfterTheReadStillOpens) {
  CreateDictionary("C:\\T.DIC");
  ASSERT_TRUE(AddWord("CAT"));
  CloseDictionary();
  host::PlanHostFault(1, EIO);
  const bool opened = OpenDictionary("C:\\T.DIC");
  const bool closeFailed = host::HostFaultHappened() && host::HostFaultKind() == host::HostCallKind::Close;
  host::EndHostFaultPlan();
  EXPECT_TRUE(closeFailed);
  EXPECT_TRUE(opened);
  EXPECT_EQ(dos::IoResult(), dos::kIoOk);
  EXPECT_TRUE(IsWord("CAT"));
  CloseDictionary();
}

// The file written back is a new host file that keeps the hidden mark of
// the one it replaces, as a file written in place keeps it on DOS.
TEST_F(DictionaryTest, TheFileWrittenBackKeepsItsHiddenMark) {
  CreateDictionary("C:\\T.DIC");
  CloseDictionary();
  if (dos::SetFileAttributes("C:\\T.DIC", dos::kHidden) != 0)
    GTEST_SKIP() << "the file system keeps no DOS attributes";
  ASSERT_TRUE(OpenDictionary("C:\\T.DIC"));
  ASSERT_TRUE(AddWord("CAT"));
  CloseDictionary();
  EXPECT_EQ(dos::IoResult(), dos::kIoOk);
  std::uint8_t attributes = 0;
  ASSERT_EQ(dos::GetFileAttributes("C:\\T.DIC", attributes), 0);
  EXPECT_EQ(attributes, dos::kHidden | dos::kArchive);
  ASSERT_TRUE(OpenDictionary("C:\\T.DIC"));
  EXPECT_TRUE(IsWord("CAT"));
}

}  // namespace
