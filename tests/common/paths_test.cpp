// The pieces of DOS path names, 8.3 shortening and FileExists.
#include "common/paths.h"

#include <gtest/gtest.h>

#include "dos/dos_start.h"
#include "dos/drive_services.h"
#include "support/scratch_tree.h"

namespace {

// The name is what follows the last backslash or colon; the directory keeps a root backslash
// ("C:\", "\") but drops a trailing one elsewhere; WithBackslash adds one unless the path is empty
// or already ends in a backslash or colon.
TEST(PathsTest, Pieces) {
  const struct {
    std::string path, name, directory, withBackslash;
  } cases[] = {
      {"C:\\MORVA\\MORVA.EXE", "MORVA.EXE", "C:\\MORVA", "C:\\MORVA\\MORVA.EXE\\"},
      {"C:\\MORVA.EXE", "MORVA.EXE", "C:\\", "C:\\MORVA.EXE\\"},
      {"C:MORVA.EXE", "MORVA.EXE", "C:", "C:MORVA.EXE\\"},
      {"MORVA.EXE", "MORVA.EXE", "", "MORVA.EXE\\"},
      {"SUB\\FILE", "FILE", "SUB", "SUB\\FILE\\"},
      {"\\MORVA.EXE", "MORVA.EXE", "\\", "\\MORVA.EXE\\"},
      {"C:\\", "", "C:\\", "C:\\"},
      {"\\", "", "\\", "\\"},
      {"C:\\MORVA\\", "", "C:\\MORVA", "C:\\MORVA\\"},
      {"C:", "", "C:", "C:"},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileNamePart(c.path), c.name) << c.path;
    EXPECT_EQ(DirectoryPart(c.path), c.directory) << c.path;
    EXPECT_EQ(WithBackslash(c.path), c.withBackslash) << c.path;
  }
  // A name longer than 64 characters is cut to 64.
  EXPECT_EQ(FileNamePart(std::string(70, 'X')), std::string(64, 'X'));
}

// position is 1-based and points at the last dot, so in "MORVA.CFG" it is 6; found is true only
// when that dot comes after the last backslash, and position is 0 when there is no dot at all.
TEST(PathsTest, Extensions) {
  EXPECT_EQ(FindExtensionDot("MORVA.CFG").found, true);
  EXPECT_EQ(FindExtensionDot("MORVA.CFG").position, 6);
  const ExtensionDot inDirectory = FindExtensionDot("C:\\DIR.X\\FILE");
  EXPECT_FALSE(inDirectory.found);
  EXPECT_EQ(inDirectory.position, 7);
  EXPECT_EQ(FindExtensionDot("FILE").position, 0);

  // An existing extension is replaced, otherwise one is appended; the new extension is cut to
  // three characters, and an empty name stays empty.
  const struct {
    std::string name, extension, result;
  } cases[] = {
      {"C:\\MORVA\\MORVA.CFG", "CFO", "C:\\MORVA\\MORVA.CFO"},
      {"C:\\MORVA\\MORVA.CFG", "000", "C:\\MORVA\\MORVA.000"},
      {"C:\\DIR.X\\FILE", "CFO", "C:\\DIR.X\\FILE.CFO"},
      {"FILE", "TOOLONG", "FILE.TOOL"},
      {"", "CFO", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(WithExtension(c.name, c.extension), c.result) << c.name;
}

// Each name keeps at most eight characters before the dot and three after it; ".PROFILE" has an
// empty name part and keeps just ".PRO".
TEST(PathsTest, ShortNames) {
  const struct {
    std::string in, out;
  } files[] = {
      {"LONGFILENAME.TEXT", "LONGFILE.TEX"},
      {"MORVA_LSP.000", "MORVA_LS.000"},
      {"SHORT.C", "SHORT.C"},
      {"NOEXTENSIONATALL", "NOEXTENS"},
      {".PROFILE", ".PRO"},
  };
  for (const auto& c : files) EXPECT_EQ(ShortFileName(c.in), c.out) << c.in;

  // Every component is shortened the same way, and a run of backslashes collapses to one, except
  // for a leading pair or a pair right after the colon.
  const struct {
    std::string in, out;
  } paths[] = {
      {"C:\\LONGDIRNAME\\FILENAME.TEXT", "C:\\LONGDIRN\\FILENAME.TEX"},
      {"C:\\A\\\\\\B", "C:\\A\\B"},
      {"\\\\SERVER\\SHARE", "\\\\SERVER\\SHARE"},  // a leading pair stays
      {"C:\\\\MORVA", "C:\\\\MORVA"},             // so does a pair after the colon
      {"C:\\MORVAEDITOR", "C:\\MORVAEDI"},
      {"MORVAEDITOR", "MORVAEDI"},
      {"D:", "D:"},
  };
  for (const auto& c : paths) EXPECT_EQ(ShortPathName(c.in), c.out) << c.in;
}

// A directory counts as existing, a trailing backslash makes the test fail, and a lower-case
// relative name is found through the current directory.
TEST(PathsTest, FileExistsForFilesAndDirectoriesButNotATrailingBackslash) {
  ScratchTree tree;
  tree.Write("c/MORVA/MORVA.EXE", "");
  tree.SetEnv("MORVA_DRIVES", "C=" + tree.Path("c").string());
  dos::StartDos("");
  dos::ChangeDirectory("C:\\MORVA");
  EXPECT_TRUE(FileExists("C:\\MORVA\\MORVA.EXE"));
  EXPECT_TRUE(FileExists("morva.exe"));  // relative to the current directory
  EXPECT_TRUE(FileExists("C:\\MORVA"));
  EXPECT_FALSE(FileExists("C:\\MORVA\\"));
  EXPECT_FALSE(FileExists("C:\\MORVA\\MORVA.OVR"));
  EXPECT_FALSE(FileExists(""));
}

}  // namespace
