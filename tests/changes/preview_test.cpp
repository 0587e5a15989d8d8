// A preview at the level of the files it changes: what the run changes
// through a link inside a drive, or only in its marks, stays in the copies;
// the copies keep what the run reads of the files beside (permissions,
// marks, dates); and the report tells backups and changes of date or marks
// alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "changes/preview_copies.h"
#include "dos/byte_file.h"
#include "dos/directory_search.h"
#include "dos/preview_report.h"
#include "dos/text_file.h"
#include "support/dos_fixture.h"
#include "support/tree_state.h"
#include "support/user_xattrs.h"

namespace {

class PreviewTest : public DosTest {
 protected:
  PreviewTest() {
    tree.Write("c/ACAD/ACAD.PGP", "old pgp\r\n");
    tree.Write("c/ACAD/PLAN.DWG", "a drawing\r\n");
    EXPECT_EQ(symlink("ACAD", tree.Path("c/IN").c_str()), 0);
    EXPECT_EQ(symlink("ACAD/ACAD.PGP", tree.Path("c/INFILE.PGP").c_str()), 0);
    // An old date, which a copy made now would not have by chance.
    fs::last_write_time(tree.Path("c/ACAD/PLAN.DWG"), fs::last_write_time(tree.Path("c/ACAD/PLAN.DWG")) -
                                                          std::chrono::hours(24 * 400));
    StartWithC();
    before_ = StateBelow(tree.Path("c"));
    EXPECT_TRUE(changes::StartPreview());
  }
  ~PreviewTest() override { changes::EndPreview(); }

  static std::string Read(const std::string& dosPath) {
    dos::TextFile file;
    file.Assign(dosPath);
    file.Reset();
    const std::string line = file.ReadLn();
    file.Close();
    return dos::IoResult() == dos::kIoOk ? line : "(unreadable)";
  }

  // The drive as it stood when the preview started.
  testing::AssertionResult DriveUnchanged() const { return SameTree(before_, StateBelow(tree.Path("c"))); }

  TreeState before_;
};

TEST_F(PreviewTest, AChangeThroughALinkInsideTheDriveStaysInTheCopy) {
  WriteLine("C:\\IN\\ACAD.PGP", "new pgp");
  EXPECT_EQ(Read("C:\\IN\\ACAD.PGP"), "new pgp");
  EXPECT_EQ(Read("C:\\ACAD\\ACAD.PGP"), "new pgp");
  EXPECT_TRUE(DriveUnchanged());
  const std::string report = dos::PreviewReport();
  EXPECT_NE(report.find("+++ C:\\IN\\ACAD.PGP\t"), std::string::npos) << report;
  EXPECT_NE(report.find("+new pgp\r\n-old pgp\r\n"), std::string::npos) << report;
}

TEST_F(PreviewTest, AFileWrittenThroughALinkIsWrittenInTheCopy) {
  dos::ByteFile file;
  file.Assign("C:\\INFILE.PGP");
  file.Reset();
  file.Seek(0);
  file.BlockWrite("NEW", 3);
  file.Close();
  ASSERT_EQ(dos::IoResult(), dos::kIoOk);
  EXPECT_EQ(Read("C:\\ACAD\\ACAD.PGP"), "NEW pgp");
  EXPECT_TRUE(DriveUnchanged());
}

TEST_F(PreviewTest, MarksSetInAPreviewStayInTheCopy) {
  if (!SupportsUserXattrs(tree.Path("c"))) GTEST_SKIP() << "no user extended attributes here";
  ASSERT_EQ(dos::SetFileAttributes("C:\\ACAD\\ACAD.PGP", dos::kHidden | dos::kArchive), 0);
  std::uint8_t attr = 0;
  ASSERT_EQ(dos::GetFileAttributes("C:\\ACAD\\ACAD.PGP", attr), 0);
  EXPECT_EQ(attr, dos::kHidden | dos::kArchive);
  EXPECT_TRUE(DriveUnchanged());
  const std::string report = dos::PreviewReport();
  EXPECT_NE(report.find(" A\n+++ C:\\ACAD\\ACAD.PGP\t"), std::string::npos) << report;
  EXPECT_NE(report.find(" HA\n"), std::string::npos) << report;
}

TEST_F(PreviewTest, TheCopiesKeepWhatTheRunReadsOfTheFilesBeside) {
  changes::EndPreview();
  const bool marks = SupportsUserXattrs(tree.Path("c"));
  if (marks) {
    ASSERT_EQ(setxattr(tree.Path("c/ACAD/PLAN.DWG").c_str(), "user.DOSATTRIB", "0x27", 4, 0), 0);
  }
  chmod(tree.Path("c/ACAD/PLAN.DWG").c_str(), 0444);
  dos::SearchRec real;
  ASSERT_EQ(dos::FindFirst("C:\\ACAD\\PLAN.DWG", dos::kAnyFile, real), 0);
  const std::uint8_t attr = real.Attr();
  const std::uint32_t time = real.Time();
  EXPECT_EQ(attr, marks ? 0x27 : dos::kReadOnly | dos::kArchive);
  ASSERT_TRUE(changes::StartPreview());
  // The run's first change in C:\ACAD copies it; the drawing is read from the copy.
  WriteLine("C:\\ACAD\\NEW.TXT", "new");
  dos::SearchRec copied;
  ASSERT_EQ(dos::FindFirst("C:\\ACAD\\PLAN.DWG", dos::kAnyFile, copied), 0);
  EXPECT_EQ(copied.Attr(), attr);
  EXPECT_EQ(copied.Time(), time);
  EXPECT_EQ(Read("C:\\ACAD\\PLAN.DWG"), "a drawing");
}

TEST_F(PreviewTest, TheReportTellsBackupsAndChangesOfDateAlone) {
  dos::TextFile pgp;
  pgp.Assign("C:\\ACAD\\ACAD.PGP");
  pgp.KeepAsBackup("C:\\ACAD\\ACAD_PGP.OLD");
  ASSERT_EQ(dos::IoResult(), dos::kIoOk);
  dos::ByteFile plan;
  plan.Assign("C:\\ACAD\\PLAN.DWG");
  plan.Reset();
  ASSERT_EQ(plan.SetFTime((12u << 25) | (1u << 21) | (1u << 16)), 0);  // 1992-01-01 00:00:00
  plan.Close();
  ASSERT_EQ(dos::IoResult(), dos::kIoOk);
  EXPECT_TRUE(DriveUnchanged());
  const std::string report = dos::PreviewReport();
  EXPECT_NE(report.find("copy C:\\ACAD\\ACAD.PGP -> C:\\ACAD\\ACAD_PGP.OLD\n"), std::string::npos) << report;
  EXPECT_NE(report.find("+++ C:\\ACAD\\PLAN.DWG\t1992-01-01 00:00:00 A\n"), std::string::npos) << report;
}

}  // namespace
