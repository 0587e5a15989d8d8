// The Debian package that `cpack -G DEB` makes of the build: lintian finds
// nothing to object to at any level, its programs are hardened and run from
// the unpacked package, and it is dated by the changelog, not by the clock.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/process_run.h"

namespace {

// The lines in which lintian reports a tag, at whatever level; its summary
// lines (N:) only count the overrides it used.
std::string Objections(const std::string& report) {
  std::string objections;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("N: ", 0) != 0) objections += line + "\n";
  return objections;
}

// The dates of an ar archive's members, which a .deb is: the archive opens
// with "!<arch>\n", and each member with a 60-byte header that holds its
// date at byte 16 and its size at byte 48; a member of odd size is padded.
std::vector<long> MemberDates(const std::string& archive) {
  std::vector<long> dates;
  std::size_t at = 8;
  while (at + 60 <= archive.size()) {
    dates.push_back(std::stol(archive.substr(at + 16, 12)));
    const std::size_t size = std::stoul(archive.substr(at + 48, 10));
    at += 60 + size + size % 2;
  }
  return dates;
}

// The entries below root whose modification date is not date.
std::string EntriesNotDated(const fs::path& root, long date) {
  std::string entries;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    struct stat info;
    if (lstat(entry.path().c_str(), &info) != 0 || info.st_mtime != date)
      entries += entry.path().string() + "\n";
  }
  return entries;
}

// The package is made of the build tree's programs, which cpack strips in
// its own copy, so no second build is needed. Its working files go to the
// scratch tree, never into the build tree.
TEST(Package, IsLintianCleanHardenedAndDatedAndItsProgramsRunFromIt) {
  if (!MORVA_HARDENED)
    GTEST_SKIP() << "a sanitizer build is not hardened, and makes no package to ship";
  ScratchTree tree;
  if (!fs::exists(CPACK_COMMAND)) GTEST_SKIP() << "cpack is not installed";
  if (RunProcess(tree, "lintian", {"--version"}).code == 127)
    GTEST_SKIP() << "lintian is not installed";

  const fs::path out = tree.Dir("package");
  const ProcessRun cpack = RunProcess(
      tree, CPACK_COMMAND,
      {"-G", "DEB", "--config", MORVA_BINARY_DIR "/CPackConfig.cmake", "-B", out.string()},
      {{"SOURCE_DATE_EPOCH", std::nullopt}});
  ASSERT_EQ(cpack.code, 0) << cpack.out << cpack.err;
  const std::string arch = RunProcess(tree, "dpkg", {"--print-architecture"}).out;
  const fs::path deb =
      out / ("morva-install_" MORVA_VERSION "_" + arch.substr(0, arch.find('\n')) + ".deb");
  ASSERT_TRUE(fs::is_regular_file(deb)) << deb << " not made:\n" << cpack.out;

  const ProcessRun lintian =
      RunProcess(tree, "lintian", {"--pedantic", "-I", "-E", "--fail-on", "error,warning", deb});
  EXPECT_EQ(Objections(lintian.out), "");
  EXPECT_EQ(lintian.code, 0) << lintian.out << lintian.err;

  const fs::path root = tree.Path("root");
  const ProcessRun unpack = RunProcess(tree, "dpkg", {"-x", deb, root.string()});
  ASSERT_EQ(unpack.code, 0) << unpack.err;
  for (const std::string program : {"morvain", "morvacfg", "morvadic"}) {
    const std::string file = (root / "usr/bin" / program).string();
    const ProcessRun version = RunProcess(tree, file, {"--version"});
    EXPECT_EQ(version.code, 0) << program << ": " << version.err;
    EXPECT_EQ(version.out, program + " " MORVA_VERSION "\n");
    // Debian 12's C library start files are not marked for the processor's
    // control-flow protection, so no program linked on it is.
    const ProcessRun hardening = RunProcess(tree, "hardening-check", {"--nocfprotection", file});
    if (hardening.code != 127) {
      EXPECT_EQ(hardening.code, 0) << hardening.out;
    }
  }

  // With SOURCE_DATE_EPOCH unset, as a user builds it, the package and
  // every file in it bear the date of the changelog's first entry.
  const ProcessRun changelogDate = RunProcess(
      tree, "dpkg-parsechangelog", {"-l", MORVA_SOURCE_DIR "/debian/changelog", "-S", "Timestamp"});
  ASSERT_EQ(changelogDate.code, 0) << changelogDate.err;
  const long date = std::stol(changelogDate.out);
  const std::vector<long> memberDates = MemberDates(ScratchTree::ReadHost(deb));
  EXPECT_EQ(memberDates, std::vector<long>(3, date)) << "debian-binary, control and data";
  EXPECT_EQ(EntriesNotDated(root, date), "");
}

}  // namespace
