// The Debian package that `cpack -G DEB` makes of the build: lintian finds
// nothing to object to, and the programs run from the unpacked package.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/process_run.h"

namespace {

// The lines in which lintian reports an error or a warning.
std::string Objections(const std::string& report) {
  std::string objections;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) objections += line + "\n";
  return objections;
}

// The package is made of the build tree's programs, which cpack strips in
// its own copy, so no second build is needed. Its working files go to the
// scratch tree, never into the build tree.
TEST(Package, IsLintianCleanAndItsProgramsRunFromIt) {
  ScratchTree tree;
  if (!fs::exists(CPACK_COMMAND)) GTEST_SKIP() << "cpack is not installed";
  if (RunProcess(tree, "lintian", {"--version"}).code == 127)
    GTEST_SKIP() << "lintian is not installed";

  const fs::path out = tree.Dir("package");
  const ProcessRun cpack = RunProcess(
      tree, CPACK_COMMAND,
      {"-G", "DEB", "--config", MORVA_BINARY_DIR "/CPackConfig.cmake", "-B", out.string()});
  ASSERT_EQ(cpack.code, 0) << cpack.out << cpack.err;
  const std::string arch = RunProcess(tree, "dpkg", {"--print-architecture"}).out;
  const fs::path deb =
      out / ("morva-install_" MORVA_VERSION "-1_" + arch.substr(0, arch.find('\n')) + ".deb");
  ASSERT_TRUE(fs::is_regular_file(deb)) << deb << " not made:\n" << cpack.out;

  const ProcessRun lintian = RunProcess(tree, "lintian", {"--fail-on", "error,warning", deb});
  EXPECT_EQ(Objections(lintian.out), "");
  EXPECT_EQ(lintian.code, 0) << lintian.out << lintian.err;

  const fs::path root = tree.Path("root");
  const ProcessRun unpack = RunProcess(tree, "dpkg", {"-x", deb, root.string()});
  ASSERT_EQ(unpack.code, 0) << unpack.err;
  for (const std::string program : {"morvain", "morvacfg", "morvadic"}) {
    const ProcessRun version = RunProcess(tree, (root / "usr/bin" / program).string(), {"--version"});
    EXPECT_EQ(version.code, 0) << program << ": " << version.err;
    EXPECT_EQ(version.out, program + " " MORVA_VERSION "\n");
  }
}

}  // namespace
