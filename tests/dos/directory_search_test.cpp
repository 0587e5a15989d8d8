// Directory search and attributes: patterns, masks, the names DOS can show,
// attributes kept in the extended attribute, and one read of a host
// directory for the several searches of one visit.
#include "dos/directory_search.h"

#include <sys/stat.h>
#include <sys/time.h>
#include <sys/xattr.h>

#include <chrono>
#include <functional>
#include <thread>

#include "support/dos_fixture.h"
#include "support/user_xattrs.h"

namespace {

using namespace dos;

std::vector<std::string> Names(const std::string& pattern, std::uint8_t mask) {
  std::vector<std::string> names;
  SearchRec rec;
  for (int result = FindFirst(pattern, mask, rec); result == 0; result = FindNext(rec))
    names.push_back(rec.Name);
  return names;
}

// Directories changed within the last seconds are read again at every
// search, since their modification time may not show a later change yet.
void MakeOld(const fs::path& dir) {
  const struct timeval old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  utimes(dir.c_str(), old);
}

class DirectorySearchTest : public DosTest {
 protected:
  void SetUp() override {
    tree.Write("c/ACAD/ACAD.LSP", "");
    tree.Write("c/ACAD/acad.pgp", "");
    tree.Write("c/ACAD/README", "");
    tree.Write("c/ACAD/Long file name.txt", "");
    tree.Write("c/ACAD/toolongname.lsp", "");
    tree.Dir("c/ACAD/SUPPORT");
    StartWithC();
  }
};

TEST_F(DirectorySearchTest, PatternsMatchAsInDos) {
  const struct {
    const char* pattern;
    std::uint8_t mask;
    std::vector<std::string> names;
  } cases[] = {
      {"C:\\ACAD\\*.*", kAnyFile, {".", "..", "ACAD.LSP", "ACAD.PGP", "README", "SUPPORT"}},
      {"C:\\ACAD\\*.*", 0, {"ACAD.LSP", "ACAD.PGP", "README"}},  // directories need their bit
      {"C:\\ACAD\\ACAD.PGP", kAnyFile, {"ACAD.PGP"}},
      {"c:\\acad\\acad.?s?", kAnyFile, {"ACAD.LSP"}},
      {"C:\\ACAD\\*", kAnyFile, {".", "..", "README", "SUPPORT"}},  // only names without extension
      {"C:\\ACAD\\R*.*", kAnyFile, {"README"}},
      {"C:\\*.*", kAnyFile, {"ACAD"}},  // the root has no dot entries
      {"C:\\ACAD\\MORVA.LSP", kAnyFile, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Names(c.pattern, c.mask), c.names) << c.pattern;
}

TEST_F(DirectorySearchTest, ResultCodes) {
  SearchRec rec;
  EXPECT_EQ(FindFirst("C:\\ACAD\\MORVA.LSP", kAnyFile, rec), kNoMoreFiles);
  EXPECT_EQ(FindFirst("C:\\NOWHERE\\*.*", kAnyFile, rec), kPathNotFound);
  EXPECT_EQ(FindFirst("Q:\\*.*", kAnyFile, rec), kPathNotFound);
  ASSERT_EQ(FindFirst("C:\\ACAD\\SUPPORT", kAnyFile, rec), 0);
  EXPECT_EQ(rec.Attr(), kDirectory);
  EXPECT_EQ(FindNext(rec), kNoMoreFiles);
}

TEST_F(DirectorySearchTest, AttributesComeFromTheHostAndTheExtendedAttribute) {
  std::uint8_t attr = 0;
  ASSERT_EQ(GetFileAttributes("C:\\ACAD\\ACAD.LSP", attr), 0);
  EXPECT_EQ(attr, kArchive);  // no extended attribute: changed since the last backup
  ASSERT_EQ(GetFileAttributes("C:\\ACAD\\SUPPORT", attr), 0);
  EXPECT_EQ(attr, kDirectory);
  EXPECT_EQ(GetFileAttributes("C:\\ACAD\\MISSING", attr), kFileNotFound);

  chmod(tree.Path("c/ACAD/README").c_str(), 0444);
  ASSERT_EQ(GetFileAttributes("C:\\ACAD\\README", attr), 0);
  EXPECT_EQ(attr, kReadOnly | kArchive);

  EXPECT_EQ(SetFileAttributes("C:\\ACAD\\ACAD.LSP", kReadOnly), 0);
  ASSERT_EQ(GetFileAttributes("C:\\ACAD\\ACAD.LSP", attr), 0);
  EXPECT_EQ(attr, kReadOnly);
  EXPECT_EQ(SetFileAttributes("C:\\ACAD\\ACAD.LSP", kArchive), 0);
  ASSERT_EQ(GetFileAttributes("C:\\ACAD\\ACAD.LSP", attr), 0);
  EXPECT_EQ(attr, kArchive);
  EXPECT_EQ(SetFileAttributes("C:\\ACAD\\ACAD.LSP", kDirectory), kAccessDenied);
}

TEST_F(DirectorySearchTest, HiddenAndSystemRoundTripThroughTheExtendedAttribute) {
  const fs::path lsp = tree.Path("c/ACAD/ACAD.LSP");
  if (!SupportsUserXattrs(lsp)) GTEST_SKIP() << "no user extended attributes here";
  ASSERT_EQ(SetFileAttributes("C:\\ACAD\\ACAD.LSP", kReadOnly | kHidden | kSystem), 0);
  std::uint8_t attr = 0;
  ASSERT_EQ(GetFileAttributes("C:\\ACAD\\ACAD.LSP", attr), 0);
  EXPECT_EQ(attr, kReadOnly | kHidden | kSystem);
  char stored[32] = {};
  ASSERT_GT(getxattr(lsp.c_str(), "user.DOSATTRIB", stored, sizeof stored - 1), 0);
  EXPECT_STREQ(stored, "0x7");
  // A hidden file is found only when the mask asks for hidden entries.
  EXPECT_EQ(Names("C:\\ACAD\\ACAD.LSP", 0), std::vector<std::string>{});
  EXPECT_EQ(Names("C:\\ACAD\\ACAD.LSP", kHidden | kSystem), std::vector<std::string>{"ACAD.LSP"});

  // Values written by other programs are read tolerantly: trailing binary
  // data is ignored, and an unreadable value counts as none.
  const fs::path pgp = tree.Path("c/ACAD/acad.pgp");
  const char samba[] = "0x22\0\x04\x00\x04\x00";
  setxattr(pgp.c_str(), "user.DOSATTRIB", samba, sizeof samba - 1, 0);
  ASSERT_EQ(GetFileAttributes("C:\\ACAD\\ACAD.PGP", attr), 0);
  EXPECT_EQ(attr, kHidden | kArchive);
  setxattr(pgp.c_str(), "user.DOSATTRIB", "junk", 4, 0);
  ASSERT_EQ(GetFileAttributes("C:\\ACAD\\ACAD.PGP", attr), 0);
  EXPECT_EQ(attr, kArchive);
}

TEST_F(DirectorySearchTest, ADirectorysPermissionsNeverMakeItReadOnly) {
  // An AutoCAD directory the user may not write is still a plain directory
  // to DOS, so a drive search enters it.
  const fs::path support = tree.Path("c/ACAD/SUPPORT");
  chmod(support.c_str(), 0555);
  std::uint8_t attr = 0;
  ASSERT_EQ(GetFileAttributes("C:\\ACAD\\SUPPORT", attr), 0);
  EXPECT_EQ(attr, kDirectory);
  SearchRec rec;
  ASSERT_EQ(FindFirst("C:\\ACAD\\SUP*.*", kAnyFile, rec), 0);
  EXPECT_EQ(rec.Attr(), kDirectory);

  // Its read-only mark is kept in the extended attribute alone.
  if (!SupportsUserXattrs(support)) GTEST_SKIP() << "no user extended attributes here";
  chmod(support.c_str(), 0755);
  ASSERT_EQ(SetFileAttributes("C:\\ACAD\\SUPPORT", kReadOnly | kDirectory), 0);
  ASSERT_EQ(GetFileAttributes("C:\\ACAD\\SUPPORT", attr), 0);
  EXPECT_EQ(attr, kReadOnly | kDirectory);
  struct stat info {};
  ASSERT_EQ(stat(support.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755u);
  ASSERT_EQ(SetFileAttributes("C:\\ACAD\\SUPPORT", kDirectory), 0);
  ASSERT_EQ(GetFileAttributes("C:\\ACAD\\SUPPORT", attr), 0);
  EXPECT_EQ(attr, kDirectory);
}

TEST_F(DirectorySearchTest, OneVisitReadsTheHostDirectoryOnce) {
  MakeOld(tree.Path("c/ACAD"));
  const std::size_t before = HostDirectoryReads();
  for (const char* name : {"ACAD.LSP", "ACAD.PGP", "MORVA.LSP", "*.*"})
    Names(std::string("C:\\ACAD\\") + name, kAnyFile);
  EXPECT_EQ(HostDirectoryReads() - before, 1u);

  // A change the layer makes there is seen at once; one made on the host
  // is seen by the searches that follow the visit (a visit's searches come
  // within milliseconds and share one look at the host).
  EXPECT_EQ(SetFileAttributes("C:\\ACAD\\README", kReadOnly | kArchive), 0);
  SearchRec rec;
  ASSERT_EQ(FindFirst("C:\\ACAD\\README", kAnyFile, rec), 0);
  EXPECT_EQ(rec.Attr(), kReadOnly | kArchive);
  tree.Write("c/ACAD/MORVA.LSP", "");
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(Names("C:\\ACAD\\MORVA.LSP", kAnyFile), std::vector<std::string>{"MORVA.LSP"});
}

TEST_F(DirectorySearchTest, AWalkFindsADirectoryTheHostRenamedOnTheWay) {
  // The walk has read C:\ACAD and knows its subdirectory as "SUPPORT"; the
  // host renames it meanwhile. The search names what the host holds now.
  tree.Write("c/ACAD/SUPPORT/ACAD.LSP", "");
  EXPECT_EQ(Names("C:\\ACAD\\*.*", kAnyFile).back(), "SUPPORT");
  fs::rename(tree.Path("c/ACAD/SUPPORT"), tree.Path("c/ACAD/Support"));
  EXPECT_EQ(Names("C:\\ACAD\\SUPPORT\\ACAD.LSP", kAnyFile), std::vector<std::string>{"ACAD.LSP"});
  // Gone, it is missed by the next visit (the searches of one visit share
  // one look at the host).
  fs::rename(tree.Path("c/ACAD/Support"), tree.Path("c/ACAD/ELSEWHER"));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  SearchRec rec;
  EXPECT_EQ(FindFirst("C:\\ACAD\\SUPPORT\\*.*", kAnyFile, rec), kPathNotFound);
}

// A host link back to a folder that holds it would make the walk endless;
// it is no entry at all (drive_bounds_test.cpp has every kind of link).
TEST_F(DirectorySearchTest, AWalkEndsWhereDosPathsEnd) {
  fs::create_directory_symlink("..", tree.Path("c/ACAD/LOOP"));
  int visits = 0;
  std::function<void(const std::string&)> walk = [&](const std::string& dir) {
    ++visits;
    SearchRec rec;
    for (int result = FindFirst(dir + "*.*", kAnyFile, rec); result == 0; result = FindNext(rec))
      if (rec.Attr() == kDirectory && rec.Name != "." && rec.Name != "..") walk(dir + rec.Name + "\\");
  };
  walk("C:\\");
  EXPECT_EQ(visits, 3);  // C:\, C:\ACAD and C:\ACAD\SUPPORT

  // Host directories nested deeper than a DOS path can name: seven levels
  // of eight characters fit, the eighth does not.
  std::string host = "c", dos = "C:";
  for (int level = 0; level < 8; ++level) {
    host += "/DDDDDDDD";
    dos += "\\DDDDDDDD";
  }
  tree.Dir(host);
  const std::string seventh = dos.substr(0, dos.size() - 9);
  EXPECT_EQ(Names(seventh + "\\*.*", kAnyFile), (std::vector<std::string>{".", "..", "DDDDDDDD"}));
  SearchRec rec;
  EXPECT_EQ(FindFirst(dos + "\\*.*", kAnyFile, rec), kPathNotFound);
}

}  // namespace
