// The manual pages as man shows them, and what `cmake --install` puts under
// a prefix.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/process_run.h"

namespace {

// Every manual page of the source tree, so that a new program's page is
// checked as soon as it is there.
std::vector<fs::path> ManualPages() {
  std::vector<fs::path> pages;
  for (const auto& entry : fs::directory_iterator(MORVA_SOURCE_DIR "/doc"))
    if (entry.path().extension() == ".1") pages.push_back(entry.path());
  std::sort(pages.begin(), pages.end());
  return pages;
}

std::set<std::string> Lines(const std::string& text) {
  std::set<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.insert(line);
  return lines;
}

// man as a user's terminal would run it. groff's warning "w" leaves out
// undefined macros, registers and diversions, so those are asked for too.
const char kAllWarnings[] = "--warnings=w,mac,reg,di";
const ProcessEnvironment kManEnvironment = {
    {"MANWIDTH", "80"}, {"LC_ALL", "C.UTF-8"}, {"MAN_KEEP_FORMATTING", std::nullopt}};

TEST(ManualPages, RenderWithoutWarningsWithTheUsualSections) {
  const std::vector<fs::path> pages = ManualPages();
  ASSERT_FALSE(pages.empty());
  ScratchTree tree;
  for (const fs::path& page : pages) {
    const ProcessRun man =
        RunProcess(tree, "man", {kAllWarnings, "-l", page.string()}, kManEnvironment);
    EXPECT_EQ(man.code, 0) << page;
    EXPECT_EQ(man.err, "") << page;
    const std::set<std::string> lines = Lines(man.out);
    for (const char* section :
         {"NAME", "SYNOPSIS", "DESCRIPTION", "ENVIRONMENT", "EXIT STATUS", "FILES", "EXAMPLES"})
      EXPECT_TRUE(lines.count(section)) << page << " has no section " << section;
  }
}

// The variables a program's --help lists (the names at the start of the
// entries under "Environment:") all stand in its manual page's ENVIRONMENT.
TEST(ManualPages, ListEveryVariableThatTheHelpLists) {
  ScratchTree tree;
  for (const std::string program : {"src/installer/morvain", "tools/morvadic/morvadic"}) {
    const std::string help = RunProcess(tree, MORVA_BINARY_DIR "/" + program, {"--help"}).out;
    const std::size_t begin = help.find("\nEnvironment:\n");
    ASSERT_NE(begin, std::string::npos) << program;
    const std::string entries = help.substr(begin, help.find("\n\n", begin) - begin);
    const std::string name = program.substr(program.rfind('/') + 1);
    const std::string page = ScratchTree::ReadHost(MORVA_SOURCE_DIR "/doc/" + name + ".1");
    const std::size_t section = page.find("\n.SH ENVIRONMENT\n");
    ASSERT_NE(section, std::string::npos) << name;
    const std::string environment = page.substr(section, page.find("\n.SH ", section + 1) - section);

    const std::regex entryStart("\n  ([^ ].*?)(?=  |\n|$)");
    const std::regex variable("[A-Z][A-Z0-9_]+");
    int listed = 0;
    for (std::sregex_iterator entry(entries.begin(), entries.end(), entryStart), end; entry != end;
         ++entry) {
      const std::string column = (*entry)[1];
      for (std::sregex_iterator found(column.begin(), column.end(), variable); found != end;
           ++found, ++listed)
        EXPECT_NE(environment.find(found->str()), std::string::npos)
            << name << ".1 does not list " << found->str();
    }
    EXPECT_GT(listed, 0) << program;
  }
}

// A packager's install: the programs, a manual page for each page of the
// tree, and the documentation, with the installed programs and pages
// working from there.
TEST(Install, PutsTheProgramsManualPagesAndDocumentationUnderThePrefix) {
  ScratchTree tree;
  const fs::path prefix = tree.Path("prefix");
  const ProcessRun install = RunProcess(
      tree, CMAKE_COMMAND, {"--install", MORVA_BINARY_DIR, "--prefix", prefix.string()});
  ASSERT_EQ(install.code, 0) << install.out << install.err;

  const fs::path bin = prefix / MORVA_INSTALL_BINDIR;
  const fs::path man1 = prefix / MORVA_INSTALL_MANDIR / "man1";
  const fs::path doc = prefix / MORVA_INSTALL_DOCDIR;
  for (const fs::path& file : {bin / "morvain", bin / "morvadic", doc / "README.md", doc / "morvadic.md"})
    EXPECT_TRUE(fs::is_regular_file(file)) << file;
  for (const fs::path& page : ManualPages())
    EXPECT_TRUE(fs::is_regular_file(man1 / page.filename())) << page.filename();

  const ProcessRun help = RunProcess(tree, (bin / "morvain").string(), {"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.out.rfind("usage: morvain\n", 0), 0u) << help.out;

  const ProcessRun man = RunProcess(
      tree, "man", {"-M", (prefix / MORVA_INSTALL_MANDIR).string(), "morvain"}, kManEnvironment);
  EXPECT_EQ(man.code, 0) << man.err;
  EXPECT_EQ(man.out.rfind("MORVAIN(1)", 0), 0u) << man.out.substr(0, 200);
}

}  // namespace
