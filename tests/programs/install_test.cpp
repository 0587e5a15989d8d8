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

// Installs the build into a prefix in the tree; gives the prefix.
fs::path Install(const ScratchTree& tree) {
  const fs::path prefix = tree.Path("prefix");
  const ProcessRun install = RunProcess(
      tree, CMAKE_COMMAND, {"--install", MORVA_BINARY_DIR, "--prefix", prefix.string()});
  EXPECT_EQ(install.code, 0) << install.out << install.err;
  return prefix;
}

// The variables of the entries under "Environment:" in a help text: the
// names at the start of each entry, before the explanation.
std::vector<std::string> HelpVariables(const std::string& help) {
  const std::size_t begin = help.find("\nEnvironment:\n");
  if (begin == std::string::npos) return {};
  const std::string entries = help.substr(begin, help.find("\n\n", begin) - begin);
  const std::regex entryStart("\n  ([^ ].*?)(?=  |\n|$)");
  const std::regex variable("[A-Z][A-Z0-9_]+");
  std::vector<std::string> variables;
  for (std::sregex_iterator entry(entries.begin(), entries.end(), entryStart), end; entry != end;
       ++entry) {
    const std::string column = (*entry)[1];
    for (std::sregex_iterator found(column.begin(), column.end(), variable); found != end; ++found)
      variables.push_back(found->str());
  }
  return variables;
}

// A packager's install: the programs, a manual page for each page of the
// tree, and the documentation, with the installed programs and pages
// working from there.
TEST(Install, PutsTheProgramsManualPagesAndDocumentationUnderThePrefix) {
  ScratchTree tree;
  const fs::path prefix = Install(tree);
  const fs::path bin = prefix / MORVA_INSTALL_BINDIR;
  const fs::path man1 = prefix / MORVA_INSTALL_MANDIR / "man1";
  const fs::path doc = prefix / MORVA_INSTALL_DOCDIR;
  for (const fs::path& file :
       {bin / "morvain", bin / "morvacfg", bin / "morvadic", doc / "README.md", doc / "morvadic.md"})
    EXPECT_TRUE(fs::is_regular_file(file)) << file;
  // Installed pages are compressed, as Debian's policy asks.
  for (const fs::path& page : ManualPages()) {
    const fs::path installed = man1 / (page.filename().string() + ".gz");
    EXPECT_TRUE(fs::is_regular_file(installed)) << installed;
  }

  const ProcessRun help = RunProcess(tree, (bin / "morvain").string(), {"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.out.rfind("usage: morvain [--preview[=FILE]] [--answers FILE [--strict]]\n", 0), 0u) << help.out;

  const ProcessRun man = RunProcess(
      tree, "man", {"-M", (prefix / MORVA_INSTALL_MANDIR).string(), "morvain"}, kManEnvironment);
  EXPECT_EQ(man.code, 0) << man.err;
  EXPECT_EQ(man.out.rfind("MORVAIN(1)", 0), 0u) << man.out.substr(0, 200);
}

// The lines of an installed Markdown file that name a file of the source
// tree outside the parts marked "*(source tree)*": a marked heading covers
// its section and the sections under it, a marked paragraph the rest of
// that paragraph.
std::string SourceTreeNamesOutsideMarkedParts(const fs::path& file) {
  const std::string mark = "*(source tree)*";
  const std::regex sourceName(
      R"((^|[\s`(\[])(examples|scripts|src|tests|bench|tools|doc|packaging|build[\w-]*)/)");
  std::string found;
  std::istringstream in(ScratchTree::ReadHost(file));
  std::size_t markedLevel = 0;  // the level of the marked heading whose section this is
  bool markedParagraph = false;
  bool inCode = false;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.rfind("```", 0) == 0) inCode = !inCode;
    if (!inCode && line.rfind('#', 0) == 0) {
      const std::size_t level = line.find_first_not_of('#');
      if (markedLevel != 0 && level <= markedLevel) markedLevel = 0;
      if (line.find(mark) != std::string::npos) markedLevel = level;
      markedParagraph = false;
      continue;
    }
    if (!inCode && line.empty()) markedParagraph = false;
    const std::size_t markAt = line.find(mark);
    if (markAt != std::string::npos) markedParagraph = true;
    const std::string unmarked = markAt != std::string::npos ? line.substr(0, markAt) : line;
    if (markedLevel == 0 && (!markedParagraph || markAt != std::string::npos) &&
        std::regex_search(unmarked, sourceName))
      found += file.filename().string() + ":" + std::to_string(number) + ": " + line + "\n";
  }
  return found;
}

// The installed documentation is a user's: what it says of the source tree
// (the sample world, the tests, the benchmarks) is marked as such, so that a
// reader of /usr/share/doc is not sent to a file that is not there.
TEST(Install, DocumentationNamesSourceFilesOnlyInPartsMarkedSo) {
  ScratchTree tree;
  const fs::path doc = Install(tree) / MORVA_INSTALL_DOCDIR;
  for (const char* name : {"README.md", "morvadic.md"})
    EXPECT_EQ(SourceTreeNamesOutsideMarkedParts(doc / name), "");
}

// Each manual page is the page of an installed program of its name, and its
// ENVIRONMENT lists every variable that the program's --help lists (morvadic
// reads none).
TEST(Install, EachManualPageListsTheVariablesOfItsProgramsHelp) {
  ScratchTree tree;
  const fs::path bin = Install(tree) / MORVA_INSTALL_BINDIR;
  std::size_t listed = 0;
  for (const fs::path& page : ManualPages()) {
    const std::string program = page.stem().string();
    const ProcessRun help = RunProcess(tree, (bin / program).string(), {"--help"});
    ASSERT_EQ(help.code, 0) << program << " is not installed, or has no --help";
    const std::vector<std::string> variables = HelpVariables(help.out);
    listed += variables.size();

    const std::string text = ScratchTree::ReadHost(page);
    const std::size_t section = text.find("\n.SH ENVIRONMENT\n");
    ASSERT_NE(section, std::string::npos) << page;
    const std::string environment = text.substr(section, text.find("\n.SH ", section + 1) - section);
    for (const std::string& variable : variables)
      EXPECT_NE(environment.find(variable), std::string::npos)
          << page.filename() << " does not list " << variable;
  }
  EXPECT_GT(listed, 0u) << "no --help lists an environment variable: the entries were not found";
}

}  // namespace
