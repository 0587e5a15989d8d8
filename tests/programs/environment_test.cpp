// The programs' environment as a user meets it: every variable the README
// lists is in --help and the manual page of each program that reads it, a
// variable that holds a setting is refused when set but empty, MORVA_TODAY
// dates what a run writes, and a standard input of /dev/null, or none, is
// no key script.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <regex>
#include <set>
#include <thread>

#include "support/process_run.h"
#include "support/scratch_tree.h"
#include "support/tree_state.h"

namespace {

const std::string kMorvain = MORVA_BINARY_DIR "/src/installer/morvain";
const std::string kMorvacfg = MORVA_BINARY_DIR "/src/colorcfg/morvacfg";
const fs::path kExamples = fs::path(MORVA_SOURCE_DIR) / "examples";

// The variables of the README's table, each with the programs it is for (a
// row that begins "(`morvain` only)" is for that one), and the two that
// give the drives.
std::vector<std::pair<std::string, std::set<std::string>>> ReadmeVariables() {
  const std::string readme = ScratchTree::ReadHost(fs::path(MORVA_SOURCE_DIR) / "README.md");
  const std::size_t start = readme.find("Other variables:");
  const std::size_t end = readme.find("\n\n", readme.find("\n|", start));
  std::vector<std::pair<std::string, std::set<std::string>>> variables = {
      {"MORVA_DRIVES", {"morvain", "morvacfg"}}, {"MORVA_DOSBOX_CONF", {"morvain", "morvacfg"}}};
  const std::regex row(R"(\n\| ([^|]*) \| (\(`(morvain|morvacfg)` only\))?)");
  const std::regex name(R"((MORVA|XDG)_[A-Z0-9_]+)");
  const std::string table = readme.substr(start, end - start);
  for (std::sregex_iterator r(table.begin(), table.end(), row), none; r != none; ++r) {
    const std::set<std::string> programs =
        (*r)[3].matched ? std::set<std::string>{(*r)[3].str()} : std::set<std::string>{"morvain", "morvacfg"};
    const std::string names = (*r)[1].str();
    for (std::sregex_iterator n(names.begin(), names.end(), name); n != none; ++n)
      variables.push_back({n->str(), programs});
  }
  return variables;
}

TEST(Environment, EveryVariableOfTheReadmeIsInTheHelpAndTheManualPage) {
  const auto variables = ReadmeVariables();
  ASSERT_GE(variables.size(), 18u);
  ScratchTree tree;
  for (const std::string program : {"morvain", "morvacfg"}) {
    const std::string help = RunProcess(tree, program == "morvain" ? kMorvain : kMorvacfg, {"--help"}).out;
    const std::string manual = ScratchTree::ReadHost(fs::path(MORVA_SOURCE_DIR) / "doc" / (program + ".1"));
    for (const auto& [variable, programs] : variables) {
      if (!programs.count(program)) continue;
      EXPECT_NE(help.find(variable), std::string::npos) << program << " --help lacks " << variable;
      EXPECT_NE(manual.find(variable), std::string::npos) << program << ".1 lacks " << variable;
    }
  }
}

// Set but empty, a variable that holds a setting is refused as any other
// value it cannot hold, before anything starts, naming the variable.
TEST(Environment, ASettingSetButEmptyIsRefused) {
  ScratchTree tree;
  tree.Write("c/MORVA.EXE", "MZ");
  for (const char* variable : {"MORVA_TODAY", "MORVA_BIOS", "MORVA_VIDEO_MODE", "MORVA_SCREEN", "MORVA_LOCK_WAIT",
                               "MORVA_HOST_CALLS", "MORVA_SEARCH_THREADS"}) {
    for (const std::string& program : {kMorvain, kMorvacfg}) {
      SCOPED_TRACE(std::string(variable) + " " + program);
      ProcessEnvironment env = {
          {"MORVA_DRIVES", "C=" + tree.Path("c").string()}, {"MORVA_KEYS", "<Esc>"}, {"MORVA_SCREEN", "headless"}};
      env[variable] = "";
      const ProcessRun run = RunProcess(tree, program, {}, env, "", tree.Path("c"));
      EXPECT_EQ(run.code, 2) << run.err;
      EXPECT_NE(run.err.find(variable), std::string::npos) << run.err;
      EXPECT_EQ(run.out, "");
    }
  }
}

// The sample world's Installation and then a colour save, with MORVA_TODAY
// given; the drives' state after.
TreeState InstallAndSaveColours(ScratchTree& tree, const std::string& folder, const std::string& today) {
  fs::copy(kExamples / "distribution", tree.Dir(folder + "/a"), fs::copy_options::recursive);
  fs::copy(kExamples / "drive-c", tree.Dir(folder + "/c"), fs::copy_options::recursive);
  SetAllTimes(tree.Path(folder), 700000000);
  ProcessEnvironment env = {
      {"MORVA_SCREEN", "headless"},
      {"MORVA_DRIVES", "A=" + tree.Path(folder + "/a").string() + ",floppy1440;C=" + tree.Path(folder + "/c").string()},
      {"MORVA_TODAY", today},
      {"MORVA_BIOS", std::nullopt},
      {"MORVA_KEYS_FILE", (kExamples / "install-into-c-morva.keys").string()},
      {"MORVA_KEYS", std::nullopt},
  };
  const ProcessRun installed = RunProcess(tree, kMorvain, {}, env, "", tree.Path(folder + "/a"));
  EXPECT_EQ(installed.code, 0) << installed.out << installed.err;
  env["MORVA_KEYS_FILE"] = std::nullopt;
  env["MORVA_KEYS"] = "<Right><F10>";
  const ProcessRun saved = RunProcess(tree, kMorvacfg, {}, env, "", tree.Path(folder + "/c/MORVA"));
  EXPECT_EQ(saved.code, 0) << saved.out << saved.err;
  return StateBelow(tree.Path(folder));
}

// The local time of a date and time of day.
std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
  struct tm local {};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  return mktime(&local);
}

std::time_t ModifiedAt(const fs::path& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 ? info.st_mtime : 0;
}

// With a time of day the clock stands still: two runs a while apart write
// identical trees, dates included; what they write is dated by it, and
// what they copy keeps its source's date.
TEST(Environment, TwoRunsWithTheSameClockWriteIdenticalTrees) {
  ScratchTree tree;
  const TreeState first = InstallAndSaveColours(tree, "first", "1992-06-30T14:05:00");
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  const TreeState second = InstallAndSaveColours(tree, "second", "1992-06-30T14:05:00");
  EXPECT_TRUE(SameTree(first, second));
  const std::time_t clock = LocalTime(1992, 6, 30, 14, 5, 0);
  for (const char* written : {"c/MORVA/MORVA.CFG", "c/MORVA/MORVA.LSP", "c/MORVA/MORVA.SCR", "c/ACAD/ACAD.PGP",
                              "c/MORVA", "c/ACAD", "c"})
    EXPECT_EQ(ModifiedAt(tree.Path(std::string("second/") + written)), clock) << written;
  // The distribution's files, and the backups, keep their own dates.
  EXPECT_EQ(ModifiedAt(tree.Path("second/c/MORVA/MORVA.EXE")), 700000000);
  EXPECT_EQ(ModifiedAt(tree.Path("second/c/ACAD/ACAD_PGP.OLD")), 700000000);
}

// A date alone dates what is written by the host clock's time of day.
TEST(Environment, ADateAloneDatesTheFilesWrittenOnThatDay) {
  ScratchTree tree;
  InstallAndSaveColours(tree, "world", "1992-03-14");
  for (const char* written : {"c/MORVA/MORVA.CFG", "c/ACAD/ACAD.LSP", "c/MORVA"}) {
    const std::time_t when = ModifiedAt(tree.Path(std::string("world/") + written));
    struct tm local {};
    localtime_r(&when, &local);
    EXPECT_EQ(std::vector<int>({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}),
              std::vector<int>({1992, 3, 14}))
        << written;
  }
}

// Without a terminal the message says how to run without one; a standard
// input of /dev/null is no key script, so a headless run has no keys
// either.
TEST(Environment, WithoutATerminalTheMessageNamesTheWayToRunWithoutOne) {
  ScratchTree tree;
  tree.Write("c/MORVA.EXE", "MZ");
  ProcessEnvironment env = {{"MORVA_DRIVES", "C=" + tree.Path("c").string()}, {"MORVA_KEYS", std::nullopt},
                            {"MORVA_KEYS_FILE", std::nullopt}, {"MORVA_SCREEN", "terminal"}};
  // setsid leaves the program without a controlling terminal.
  ProcessRun run = RunProcess(tree, "setsid", {kMorvacfg}, env, "", tree.Path("c"));
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.err, "morvacfg: no terminal to draw on (/dev/tty: No such device or address); to run without one, "
                     "set MORVA_SCREEN=headless and give the keys in MORVA_KEYS or MORVA_KEYS_FILE\n");
  env["MORVA_SCREEN"] = "headless";
  run = RunProcess(tree, "setsid", {"sh", "-c", "exec " + kMorvacfg + " </dev/null"}, env, "", tree.Path("c"));
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.err, "morvacfg: no terminal to read keys from (/dev/tty: No such device or address); give the keys "
                     "in MORVA_KEYS or MORVA_KEYS_FILE\n");
}

// A job with an answers file and neither a terminal nor a key script (as
// cron starts it) runs headless, and the questions the answers leave out
// take their defaults.
TEST(Environment, WithoutATerminalAnAnswersFileStandsForTheKeys) {
  ScratchTree tree;
  tree.Write("c/MORVA/MORVA.EXE", "MZ");
  tree.Write("answers.txt", "Editor normal text = 9\n");
  const ProcessEnvironment env = {{"MORVA_DRIVES", "C=" + tree.Path("c").string()}, {"MORVA_KEYS", std::nullopt},
                                  {"MORVA_KEYS_FILE", std::nullopt}, {"MORVA_SCREEN", std::nullopt},
                                  {"MORVA_ANSWERS", tree.Path("answers.txt").string()}};
  const ProcessRun run =
      RunProcess(tree, "setsid", {"sh", "-c", "exec " + kMorvacfg + " </dev/null"}, env, "", tree.Path("c/MORVA"));
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("MORVA color configuration saved."), std::string::npos) << run.out;
  EXPECT_TRUE(tree.Exists("c/MORVA/MORVA.CFG"));
}

}  // namespace
