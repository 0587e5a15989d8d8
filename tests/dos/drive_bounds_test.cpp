// Every way a path might leave its drive's mapped directory: ".." above the
// root, characters DOS forbids, a host path typed as it stands, and symbolic
// links, which are followed only while they stay inside the drive.
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>

#include "dos/directory_search.h"
#include "dos/drive_services.h"
#include "dos/text_file.h"
#include "support/dos_fixture.h"
#include "support/program_run.h"

namespace {

// Every case both ways: paths resolved by the kernel beneath the drive's
// handle where it can, and walked one component at a time.
class DriveBoundsTest : public DosTest, public ::testing::WithParamInterface<bool> {
 protected:
  // Drive C: holds ACAD\ACAD.PGP and links of every kind; beside it, outside
  // every drive, lies a folder with a secret; drive D: is a folder of C:.
  void SetUp() override {
    tree.Write("c/ACAD/ACAD.PGP", "inside\r\n");
    tree.Write("outside/SECRET.TXT", "secret\r\n");
    tree.Dir("c/D");
    Link("ACAD", "c/IN");
    Link("ACAD/ACAD.PGP", "c/INFILE.PGP");
    Link("../outside", "c/OUT");
    Link(tree.Path("outside").string(), "c/ABSOUT");
    Link(tree.Path("c/ACAD").string(), "c/ABSIN");
    Link("../outside/SECRET.TXT", "c/OUTFILE.TXT");
    Link("OUT", "c/CHAIN");
    Link("LOOP", "c/LOOP");
    Link("..", "c/ACAD/UP");
    Link("NOWHERE", "c/DANGLING");
    Link("../ACAD", "c/D/BACK");
    UsePortableHostCalls(GetParam());
    Start("C=" + tree.Path("c").string() + ";D=" + tree.Path("c/D").string());
    dos::SelectDrive(2);
  }

  void Link(const std::string& target, const std::string& at) {
    ASSERT_EQ(symlink(target.c_str(), tree.Path(at).c_str()), 0) << at;
  }

  // The contents of a file as the layer reads it; empty when it cannot.
  static std::string ReadThrough(const std::string& path) {
    dos::TextFile file;
    file.Assign(path);
    file.Reset();
    std::string text;
    while (!file.Eof()) text += file.ReadLn() + "\n";
    file.Close();
    return dos::IoResult() == 0 ? text : "";
  }

  static std::set<std::string> Listing(const std::string& pattern) {
    std::set<std::string> names;
    dos::SearchRec rec;
    for (int found = dos::FindFirst(pattern, dos::kAnyFile, rec); found == 0; found = dos::FindNext(rec))
      names.insert(rec.Name);
    return names;
  }
};

INSTANTIATE_TEST_SUITE_P(HostCalls, DriveBoundsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Portable" : "Kernel"; });

TEST_P(DriveBoundsTest, NoPathLeavesItsDrive) {
  struct PathCase {
    const char* what;
    std::string path;
    std::string fullPath;  // DOS's full form; empty when DOS refuses the path
    std::string contents;  // read through the path; empty when nothing is there
  };
  const PathCase cases[] = {
      {"\"..\" stops at the root", "C:\\..\\..\\ACAD\\ACAD.PGP", "C:\\ACAD\\ACAD.PGP", "inside\n"},
      {"\"..\" above the root names the drive's own folder", "C:\\ACAD\\..\\..\\..\\OUTSIDE\\SECRET.TXT",
       "C:\\OUTSIDE\\SECRET.TXT", ""},
      {"a forbidden character", "C:\\ACAD\\ACAD<.PGP", "", ""},
      {"a forbidden character in a directory", "C:\\AC|AD\\ACAD.PGP", "", ""},
      {"a wildcard outside a search", "C:\\ACAD\\ACAD.PG?", "", ""},
      {"a host path names a path of the current drive", "/outside/SECRET.TXT",
       "C:\\OUTSIDE\\SECRET.TXT", ""},
      {"a link to a folder of the drive", "C:\\IN\\ACAD.PGP", "C:\\IN\\ACAD.PGP", "inside\n"},
      {"a link to a file of the drive", "C:\\INFILE.PGP", "C:\\INFILE.PGP", "inside\n"},
      {"an absolute link to a folder of the drive", "C:\\ABSIN\\ACAD.PGP", "C:\\ABSIN\\ACAD.PGP", "inside\n"},
      {"a relative link out of the drive", "C:\\OUT\\SECRET.TXT", "C:\\OUT\\SECRET.TXT", ""},
      {"an absolute link out of the drive", "C:\\ABSOUT\\SECRET.TXT", "C:\\ABSOUT\\SECRET.TXT", ""},
      {"a link to a file out of the drive", "C:\\OUTFILE.TXT", "C:\\OUTFILE.TXT", ""},
      {"a link inside to a link outside", "C:\\CHAIN\\SECRET.TXT", "C:\\CHAIN\\SECRET.TXT", ""},
      {"a link to itself", "C:\\LOOP\\X.TXT", "C:\\LOOP\\X.TXT", ""},
      {"a link back up to a folder that holds it", "C:\\ACAD\\UP\\ACAD\\ACAD.PGP",
       "C:\\ACAD\\UP\\ACAD\\ACAD.PGP", ""},
      {"a dangling link", "C:\\DANGLING", "C:\\DANGLING", ""},
      {"a link out of the inner drive, into the outer", "D:\\BACK\\ACAD.PGP", "D:\\BACK\\ACAD.PGP", ""},
      {"the same link seen from the outer drive", "C:\\D\\BACK\\ACAD.PGP", "C:\\D\\BACK\\ACAD.PGP", ""},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(dos::FullPath(c.path), c.fullPath);
    EXPECT_EQ(ReadThrough(c.path), c.contents);
    std::uint8_t attr = 0;
    EXPECT_EQ(dos::GetFileAttributes(c.path, attr) == 0, !c.contents.empty());
  }
  // The whole host path of the secret, typed as it stands, is a path of the
  // current drive whose components are cut to 8.3.
  const std::string hostSecret = tree.Path("outside/SECRET.TXT").string();
  EXPECT_EQ(dos::FullPath(hostSecret).rfind("C:\\", 0), 0u) << dos::FullPath(hostSecret);
  EXPECT_EQ(ReadThrough(hostSecret), "");
  // Listings show the links that stay inside and nothing else.
  EXPECT_EQ(Listing("C:\\*.*"), (std::set<std::string>{"ABSIN", "ACAD", "D", "IN", "INFILE.PGP"}));
  EXPECT_EQ(Listing("C:\\ACAD\\*.*"), (std::set<std::string>{".", "..", "ACAD.PGP"}));
  EXPECT_EQ(Listing("D:\\*.*"), std::set<std::string>{});
  EXPECT_EQ(Listing("C:\\OUT\\*.*"), std::set<std::string>{});
}

// Writing, changing into and making directories through a link that leads
// out of the drive all fail, and leave the link and what it points to as
// they were.
TEST_P(DriveBoundsTest, NothingIsWrittenThroughALinkThatLeavesTheDrive) {
  dos::ChangeDirectory("C:\\OUT");
  EXPECT_EQ(dos::IoResult(), dos::kPathNotFound);
  dos::MakeDirectory("C:\\OUT");
  EXPECT_EQ(dos::IoResult(), dos::kAccessDenied);
  for (const char* path : {"C:\\OUT\\NEW.TXT", "C:\\OUTFILE.TXT", "C:\\ABSOUT\\SECRET.TXT"}) {
    SCOPED_TRACE(path);
    dos::TextFile file;
    file.Assign(path);
    file.Rewrite();
    file.WriteLn("overwritten");
    file.Close();
    EXPECT_NE(dos::IoResult(), 0);
  }
  dos::TextFile erased;
  erased.Assign("C:\\OUTFILE.TXT");
  erased.Erase();
  EXPECT_EQ(dos::IoResult(), dos::kFileNotFound);
  EXPECT_EQ(FileNames(tree.Path("outside")), std::set<std::string>{"SECRET.TXT"});
  EXPECT_EQ(tree.Read("outside/SECRET.TXT"), "secret\r\n");
  EXPECT_TRUE(fs::is_symlink(tree.Path("c/OUTFILE.TXT")));
  EXPECT_TRUE(fs::is_symlink(tree.Path("c/OUT")));
}

}  // namespace
