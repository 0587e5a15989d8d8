// The table of temporary files: every way a temporary file ends frees its
// place, and RemoveTemporaryFiles takes away exactly the unfinished files.
#include "host/temporary_files.h"

#include "dos/text_file.h"
#include "support/dos_fixture.h"
#include "support/program_run.h"

namespace {

using dos::IoResult;
using dos::TextFile;

// Both ways of making a file: unnamed until it is complete, and under a
// hidden name, as where the file system has no unnamed files.
class TemporaryFilesTest : public DosTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    UsePortableHostCalls(GetParam());
    StartWithC();
  }
};

INSTANTIATE_TEST_SUITE_P(HostCalls, TemporaryFilesTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Portable" : "Kernel"; });

// A run writes many more files than it ever has open at once; a place that
// one of them kept would make a later file fail.
TEST_P(TemporaryFilesTest, EveryWayAFileEndsFreesItsPlace) {
  tree.Write("c/ACAD.PGP", "old\r\n");
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE(round);
    TextFile written, discarded, backup;
    written.Assign("C:\\F" + std::to_string(round) + ".TXT");
    written.Rewrite();
    written.WriteLn("line");
    written.Close();
    discarded.Assign("C:\\GONE.TXT");
    discarded.Rewrite();
    discarded.Discard();
    backup.Assign("C:\\ACAD.PGP");
    backup.KeepAsBackup("C:\\ACAD" + std::to_string(round) + ".OLD");
    ASSERT_EQ(IoResult(), 0);
  }
  EXPECT_EQ(tree.Read("c/F23.TXT"), "line\r\n");
  EXPECT_EQ(tree.Read("c/ACAD23.OLD"), "old\r\n");
}

TEST_P(TemporaryFilesTest, RemovingTakesTheUnfinishedFilesAndNothingElse) {
  tree.Write("c/MORVA.CFG", "/E72\r\n");
  tree.Write("c/SUB/DONE.TXT", "done\r\n");
  TextFile config, fresh;
  config.Assign("C:\\MORVA.CFG");
  config.Rewrite();
  config.WriteLn("/E78");
  fresh.Assign("C:\\SUB\\NEW.TXT");
  fresh.Rewrite();
  ASSERT_EQ(IoResult(), 0);
  // Unnamed files are not seen at all; hidden ones stand beside the others.
  const bool hidden = GetParam();
  ASSERT_EQ(FileNames(tree.Path("c")).size(), hidden ? 3u : 2u);
  ASSERT_EQ(FileNames(tree.Path("c/SUB")).size(), hidden ? 2u : 1u);
  host::RemoveTemporaryFiles();
  EXPECT_EQ(FileNames(tree.Path("c")), (std::set<std::string>{"MORVA.CFG", "SUB"}));
  EXPECT_EQ(FileNames(tree.Path("c/SUB")), std::set<std::string>{"DONE.TXT"});
  EXPECT_EQ(tree.Read("c/MORVA.CFG"), "/E72\r\n");
  config.Discard();
  fresh.Discard();
}

}  // namespace
