// Whole Configuration runs of the installer, most over the sample world: the
// distribution diskette in A: and a drive C: whose C:\MORVA holds an earlier
// installation.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <sstream>

#include "program/program.h"
#include "support/file_size_limit.h"
#include "support/installer_run.h"

namespace {

const fs::path kExamples = fs::path(MORVA_SOURCE_DIR) / "examples";

std::vector<std::string> SplitDosLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The sample world, with the distribution's files installed in C:\MORVA.
void MakeSampleWorld(InstallerTree& tree) {
  fs::copy(kExamples / "distribution", tree.Dir("a"), fs::copy_options::recursive);
  fs::copy(kExamples / "drive-c", tree.Dir("c"), fs::copy_options::recursive);
  fs::copy(kExamples / "distribution", tree.Dir("c/MORVA"), fs::copy_options::recursive);
}

// The distribution's MORVA.LSP as a run rewrites it: empty lines left out,
// each settings line replaced by its line for these answers.
std::string ExpectedLisp(const std::string& original, const std::map<std::string, std::string>& lines) {
  std::string expected;
  for (const std::string& line : SplitDosLines(original)) {
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    const std::string trimmed = line.substr(line.find_first_not_of(' '));
    const auto replacement = lines.find(trimmed.substr(0, 12));
    expected += (replacement != lines.end() ? replacement->second : line) + "\r\n";
  }
  return expected;
}

const std::map<std::string, std::string> kAnsweredLispLines = {
    {"(SETQ MORVAP", "(SETQ MORVAP 1.5000) ;Text pitch factor, default 1.619, range 1.0 to 2.0"},
    {"(SETQ MORVAT", "(SETQ MORVAT 1.0000) ;Table tolerance factor, default 1.5, range 0.1 to 2.0"},
    {"(SETQ MORVAM", "(SETQ MORVAM T) ;Disable memory management, T = disable, NIL = enable"},
    {"(SETQ MORVAS", "(SETQ MORVAS T) ;Sort by LLH coordinates, T = LLH, NIL = insert point"},
    {"(SETQ MORVAR", "(SETQ MORVAR T) ;Enable restore files, T = enable, NIL = disable"},
    {"(SETQ MORVAC", "(SETQ MORVAC T) ;Enable COM port resets, T = enable, NIL = disable"},
    {"(SETQ MORVAB", "(SETQ MORVAB T) ;T = R10 Ext. AutoLISP/AutoCAD 386, NIL = R9/R10 Reg. AutoLISP"},
    {"(SETQ MORVAL", "(SETQ MORVAL \"C:/MORVA/\") ;MORVA's Lisp file directory, see MORVA Manual"},
    {"(SETQ MORVAD", "(SETQ MORVAD \"C:/MORVA/\") ;MORVA's Read/Write Directory, see MORVA Manual"},
};

// AutoCAD's files are left alone.
const std::string kLeaveAcadFiles =
    "<?Continue with automatic ACAD.PGP installation? [Y/n]>N<Enter>"
    "<?Continue with automatic ACAD.LSP installation? [Y/n]>N<Enter>";

// A Configuration from C:\MORVA that keeps the directory.
const std::string kStart =
    "<?Installation or Configuration? [I/c]>c<Enter><?Enter 1 or 2:><Enter>"
    "<?MORVA Directory:><Enter>";

// Answers that change most settings.
const std::string kFirstAnswers =
    "<?code translation?>N<Enter>"
    "<?order? [C/r/p]>R<Enter>"
    "<?overriding the safeguard?>Y<Enter>"
    "<?for Fast:>2<Enter>"
    "<?permanent when exiting MORVA? [Y/n]>N<Enter>"
    "<?Insert mode?>Y<Enter>"
    "<?AutoIndent mode?><Enter>"
    "<?Tab size:>4<Enter>"
    "<?Fixed tabs?>F<Enter>"
    "<?word wrap active?>Y<Enter>"
    "<?Word wrap column:>72<Enter>"
    "<?Squeeze active?><Enter>"
    "<?force a video mode other than the current?>Y<Enter>N<Enter>Y<Enter>"
    "<?Enable mouse support?><Enter>"
    "<?Choose 1..7>4<Enter>"
    "<?cache size:>0<Enter>"
    "<?point sorting method?>N<Enter>"
    "<?Text pitch factor:>1.5<Enter>"
    "<?Table tolerance factor:><Enter>"
    "<?restore feature?>Y<Enter>"
    "<?MORVA4.BAT batch file?>Y<Enter>"
    "<?COM port resets?>Y<Enter>"
    "<?plotter driver set to \"None\"? [y/N]>Y<Enter>"
    + kLeaveAcadFiles + "<?Print configuration record to COM1? [y/N]><Enter>";

const std::string kFirstConfigFile =
    DosLines({"/T", "/W", "/E72", "/PCOM1", "/OR", "/F2", "/MF", "/S4", "/I", "/DC", "/B0"});

TEST(ConfigurationRun, SampleWorldTwice) {
  InstallerTree tree;
  MakeSampleWorld(tree);
  const std::string distributionLisp = tree.Read("a/MORVA.LSP");
  const std::string batchFile = "@ECHO OFF\r\nC:\\MORVA\\MORVA %1\r\n";

  InstallerRun first = RunWholeInstaller(tree, kStart + kFirstAnswers, "c/MORVA");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_EQ(InstallerRun::Row(1), " MORVA v4.03 configuration completed 03/14/92.");
  EXPECT_EQ(InstallerRun::Row(2), " MORVA Directory: C:\\MORVA");
  EXPECT_EQ(InstallerRun::Row(6), " Accelerator  : Med             Coordinates  : LLH coord.");
  const std::string firstLisp = ExpectedLisp(distributionLisp, kAnsweredLispLines);
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.CFG"), kFirstConfigFile);
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.LSP"), firstLisp);
  EXPECT_EQ(tree.Read("c/MORVA/MORVALSP.OLD"), distributionLisp);
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.SCR"), ".PLOT D\r\n\x03ZNPCOM\r\n");
  EXPECT_EQ(tree.Read("c/MORVA/MORVA4.BAT"), batchFile);

  // Between the runs the colour configurator has added its lines, and an
  // earlier write of MORVA.CFG has left its backup behind.
  tree.Write("c/MORVA/MORVA.CFG", kFirstConfigFile + "/C0107\r\n/C0215\r\n");
  tree.Write("c/MORVA/MORVA.CFO", "/E60\r\n");
  const std::set<std::string> filesBefore = FileNames(tree.Path("c/MORVA"));

  // Enter everywhere keeps the answers, except the two that no file keeps.
  // 25 prompts: questions 1 to 5 (the speed of 2 is offered), 6 to 12, the
  // video question with two sub-questions, 14 to 16, 18 to 23, and 24,
  // asked because the COM port resets were read back as on.
  std::string keys = kStart;
  for (int i = 0; i < 25; ++i) keys += "<Enter>";
  keys += kLeaveAcadFiles + "<?Print configuration record to COM1? [y/N]><Enter>";
  InstallerRun second = RunWholeInstaller(tree, keys, "c/MORVA");
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.CFG"), "/C0107\r\n/C0215\r\n" + kFirstConfigFile);
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.000"), "/E60\r\n");
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.LSP"), firstLisp);
  EXPECT_EQ(tree.Read("c/MORVA/MORVALSP.OLD"), firstLisp);
  EXPECT_EQ(tree.Read("c/MORVA/MORVA_LS.000"), distributionLisp);
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.SCR"), ".PLOT D\r\n\x03 ZNPCOM\r\n");
  EXPECT_EQ(tree.Read("c/MORVA/MORVA4.BAT"), batchFile);
  std::set<std::string> expectedFiles = filesBefore;
  expectedFiles.erase("MORVA.CFO");
  expectedFiles.insert({"MORVA.000", "MORVA_LS.000"});
  EXPECT_EQ(FileNames(tree.Path("c/MORVA")), expectedFiles);
}

TEST(ConfigurationRun, OldLispBackupIsNumberedEvenWhenTheRunStopsEarly) {
  InstallerTree tree;
  MakeSampleWorld(tree);
  tree.Write("c/MORVA/MORVALSP.OLD", "old\r\n");
  const std::string lisp = tree.Read("c/MORVA/MORVA.LSP");

  InstallerRun run = RunWholeInstaller(tree, kStart + "<?code translation?><Ctrl-C>", "c/MORVA");
  EXPECT_EQ(run.exitCode, kExitBreak);
  EXPECT_EQ(InstallerRun::Row(1), "^C");
  EXPECT_EQ(InstallerRun::Row(2), "MORVA installation aborted.");
  EXPECT_FALSE(tree.Exists("c/MORVA/MORVALSP.OLD"));
  EXPECT_EQ(tree.Read("c/MORVA/MORVA_LS.000"), "old\r\n");
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.LSP"), lisp);
  EXPECT_FALSE(tree.Exists("c/MORVA/MORVA.CFG"));
}

bool IsReadOnly(const fs::path& path) {
  return (fs::status(path).permissions() & fs::perms::owner_write) == fs::perms::none;
}

// A distribution copied from a read-only medium arrives with every file
// read-only. DOS renames such files, so a Configuration still completes: a
// backup keeps the read-only mark of the file it was made from, a new file
// does not have it, and a read-only MORVA.CFO that cannot be erased stays
// for the next run to number.
TEST(ConfigurationRun, ReadOnlyFilesAndBackups) {
  struct Expected {
    std::string content;
    bool readOnly;
  };
  const std::string lisp = ScratchTree::ReadHost(kExamples / "distribution" / "MORVA.LSP");
  const std::string firstLisp = ExpectedLisp(lisp, kAnsweredLispLines);
  const std::string colours = "/C0107\r\n";
  const struct {
    const char* readOnly;
    std::map<std::string, std::string> before;  // besides the distribution's files
    std::map<std::string, Expected> after;      // the files the run writes or moves
  } cases[] = {
      {"MORVA.CFG",
       {{"MORVA.CFG", colours}},
       {{"MORVA.CFG", {colours + kFirstConfigFile, false}},
        {"MORVA.CFO", {colours, true}},
        {"MORVA.LSP", {firstLisp, false}},
        {"MORVALSP.OLD", {lisp, false}}}},
      {"MORVA.LSP",
       {},
       {{"MORVA.CFG", {kFirstConfigFile, false}},
        {"MORVA.LSP", {firstLisp, false}},
        {"MORVALSP.OLD", {lisp, true}}}},
      {"MORVALSP.OLD",
       {{"MORVALSP.OLD", "old\r\n"}},
       {{"MORVA.CFG", {kFirstConfigFile, false}},
        {"MORVA.LSP", {firstLisp, false}},
        {"MORVALSP.OLD", {lisp, false}},
        {"MORVA_LS.000", {"old\r\n", true}}}},
      {"MORVA.CFO",
       {{"MORVA.CFG", colours}, {"MORVA.CFO", "/E60\r\n"}},
       {{"MORVA.CFG", {colours + kFirstConfigFile, false}},
        {"MORVA.000", {"/E60\r\n", true}},
        {"MORVA.LSP", {firstLisp, false}},
        {"MORVALSP.OLD", {lisp, false}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.readOnly);
    InstallerTree tree;
    MakeSampleWorld(tree);
    for (const auto& [name, content] : c.before) tree.Write("c/MORVA/" + name, content);
    chmod(tree.Path("c/MORVA").append(c.readOnly).c_str(), 0444);

    InstallerRun run = RunWholeInstaller(tree, kStart + kFirstAnswers, "c/MORVA");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(InstallerRun::Row(1), " MORVA v4.03 configuration completed 03/14/92.");
    std::set<std::string> expectedNames = FileNames(kExamples / "distribution");
    expectedNames.insert({"MORVA.SCR", "MORVA4.BAT"});
    for (const auto& [name, expected] : c.after) {
      expectedNames.insert(name);
      EXPECT_EQ(tree.Read("c/MORVA/" + name), expected.content) << name;
      EXPECT_EQ(IsReadOnly(tree.Path("c/MORVA/" + name)), expected.readOnly) << name;
    }
    EXPECT_EQ(FileNames(tree.Path("c/MORVA")), expectedNames);
  }
}

// However a run ends, a file and its backup are two files, as on DOS: the
// editor, which changes MORVA.LSP in place, must never change the backup
// too. A full disk stops each of these runs while it writes one file.
TEST(ConfigurationRun, AFullDiskLeavesEveryFileItsOwn) {
  // Colour lines ending in LF alone grow when they are carried over with
  // CR LF, so that the disk fills before MORVA.CFO has been erased.
  std::string lfColours;
  for (int i = 0; i < 9000; ++i) lfColours += "/C0107\n";
  const std::string shortLisp = ";x\r\n";
  const std::string growingLisp = "(SETQ MORVAL NIL)\r\n";
  const std::string newConfig = DosLines({"/E78", "/PLPT1"});
  const struct {
    const char* writing;
    std::map<std::string, std::string> before;  // C:\MORVA's files
    rlim_t limit;                               // the largest file the disk takes
    int stepCode;
    std::map<std::string, std::string> after;
  } cases[] = {
      {"MORVA.CFG",
       {{"MORVA.CFG", lfColours}, {"MORVA.LSP", shortLisp}},
       64000,
       98,
       {{"MORVA.CFG", lfColours}, {"MORVA.CFO", lfColours}, {"MORVA.LSP", shortLisp}}},
      {"MORVA.LSP",
       {{"MORVA.LSP", growingLisp}, {"MORVA.SCR", "old\r\n"}},
       30,
       40,
       {{"MORVA.CFG", newConfig},
        {"MORVA.LSP", growingLisp},
        {"MORVALSP.OLD", growingLisp},
        {"MORVA.SCR", "old\r\n"}}},
      {"MORVA.SCR",
       {{"MORVA.LSP", shortLisp}, {"MORVA.SCR", "old\r\n"}},
       18,
       40,
       {{"MORVA.CFG", newConfig},
        {"MORVA.LSP", shortLisp},
        {"MORVALSP.OLD", shortLisp},
        {"MORVA.SCR", "old\r\n"}}},
  };
  std::string keys = kStart;
  for (int i = 0; i < 30; ++i) keys += "<Enter>";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.writing);
    InstallerTree tree;
    for (const auto& [name, content] : c.before) tree.Write("c/MORVA/" + name, content);
    InstallerRun run{};
    {
      FileSizeLimit limit(c.limit);
      run = RunWholeInstaller(tree, keys, "c/MORVA");
    }
    EXPECT_EQ(run.exitCode, kExitFileError);
    EXPECT_EQ(InstallerRun::Row(1), FileErrorMessage(c.stepCode));
    std::set<std::string> expectedNames;
    for (const auto& [name, content] : c.after) {
      expectedNames.insert(name);
      EXPECT_EQ(tree.Read("c/MORVA/" + name), content) << name;
      EXPECT_EQ(fs::hard_link_count(tree.Path("c/MORVA/" + name)), 1u) << name;
    }
    EXPECT_EQ(FileNames(tree.Path("c/MORVA")), expectedNames);
  }
}

}  // namespace
