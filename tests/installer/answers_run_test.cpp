// Runs of the installer answered by question from an answers file: the
// sample world's runs give the files their key scripts give, written
// answers play a typed run again, a line refused stops the run before
// anything is written, and the questions the file leaves out go to the
// keys or take their defaults.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/answers_file.h"
#include "installer/installer_questions.h"
#include "support/installer_run.h"
#include "support/sample_runs.h"
#include "support/tree_state.h"

namespace {

// The files and directories of the drives, with the bytes of each file.
std::map<std::string, std::string> DriveFiles(const InstallerTree& tree) {
  std::map<std::string, std::string> files;
  for (const std::string drive : {"a", "c", "d"})
    for (const auto& entry : fs::recursive_directory_iterator(tree.Path(drive)))
      files[fs::relative(entry.path(), tree.Root()).string()] =
          entry.is_directory() ? "directory" : ScratchTree::ReadHost(entry.path());
  return files;
}

// The options of a run answered from a file of a scratch tree (the drive
// tree's, outside its drives, or one of its own), named name.
RunOptions Answered(ScratchTree& tree, const std::string& answers, bool strict = false,
                    const std::string& name = "answers.txt") {
  tree.Write(name, answers);
  RunOptions options;
  options.answersFile = tree.Path(name).string();
  options.strictAnswers = strict;
  options.checkAnswer = CheckInstallerAnswer;
  return options;
}

// A run's final screen, rows 1 to 25.
std::string FinalScreen() {
  std::string screen;
  for (int row = 1; row <= 25; ++row) screen += InstallerRun::Row(row) + "\n";
  return screen;
}

// What a run left: its exit code, its final screen, the drives' files and
// what it printed.
struct RunResult {
  int exitCode;
  std::string errors;
  std::string screen;
  std::map<std::string, std::string> files;
  std::string printed;
};

RunResult RunAndRead(InstallerTree& tree, const std::string& keys, const std::string& startDir,
                     const RunOptions& options = {}) {
  const InstallerRun run = RunWholeInstaller(tree, keys, startDir, options);
  return {run.exitCode, run.errors, FinalScreen(), DriveFiles(tree),
          fs::exists(tree.Path("printer")) ? tree.Read("printer") : ""};
}

// A world of the sample, where a run starts, and whether its machine can
// have its keyboard rate set (the tests' machine cannot).
struct World {
  std::function<void(InstallerTree&)> make;
  std::string startDir;
  bool typematic = false;
};

// A run in a world of its own. Drive trees set the variables of the
// process, so only one is made at a time.
RunResult RunInWorld(const World& world, const std::string& keys, const RunOptions& options = {}) {
  InstallerTree tree;
  if (world.typematic) tree.SetEnv("MORVA_BIOS", std::nullopt);
  PrintOutsideTheDrives(tree);
  world.make(tree);
  return RunAndRead(tree, keys, world.startDir, options);
}

void ExpectSameRun(const RunResult& expected, const RunResult& actual) {
  EXPECT_EQ(actual.exitCode, expected.exitCode) << actual.errors;
  EXPECT_EQ(actual.screen, expected.screen);
  EXPECT_EQ(actual.printed, expected.printed);
  EXPECT_EQ(actual.files.size(), expected.files.size());
  for (const auto& [path, bytes] : expected.files) {
    const auto found = actual.files.find(path);
    EXPECT_TRUE(found != actual.files.end() && found->second == bytes) << path << " differs";
  }
}

std::string ExampleFile(const std::string& name) { return ScratchTree::ReadHost(kExamples / name); }

// The questionnaire's answers on the tests' machine, whose keyboard rate
// cannot be set: every setting as offered on the sample world, but those
// changed.
std::string SettingsAnswers(const std::map<std::string, std::string>& changed = {}) {
  const std::vector<std::pair<std::string, std::string>> offered = {
      {"code-translation", "y"}, {"sort-order", "c"},    {"safeguard-override", "n"}, {"start-in-insert", "n"},
      {"auto-indent", "y"},      {"tab-size", "8"},      {"tab-mode", "s"},           {"word-wrap", "n"},
      {"wrap-column", "78"},     {"squeeze", "y"},       {"force-video-mode", "n"},   {"mouse-support", "y"},
      {"printer-port", "1"},     {"spell-cache", "511"}, {"insert-point-sort", "y"},  {"text-pitch", "1.619"},
      {"table-tolerance", "1"},  {"restore-feature", "n"}, {"use-batch-file", "n"},  {"com-port-resets", "n"}};
  std::string answers;
  for (const auto& [name, value] : offered)
    answers += name + " = " + (changed.count(name) ? changed.at(name) : value) + "\n";
  return answers;
}

const std::string kAcadFilesAnswers =
    "acad-pgp-automatic = Y\nacad-pgp C:\\ACAD = Y\nacad-lsp-automatic = Y\nremove-old-functions = Y\n"
    "acad-lsp C:\\ACAD = Y\n";

// A person's answers to each of the sample world's runs but the first, as
// kSampleRuns gives them keys. The Configuration keeps the settings of the
// configured world's MORVA.CFG (insert mode, a wrap column of 72) and
// prints the record.
const std::vector<std::string> kLaterSampleAnswers = {
    "setup-mode = I\nautolisp-kind = 2\ndirectory = C:\\MORVA\n" + SettingsAnswers() + kAcadFilesAnswers +
        "print-record = N\n",
    "setup-mode = C\nautolisp-kind = 2\ndirectory = C:\\MORVA\n" +
        SettingsAnswers({{"start-in-insert", "Y"}, {"wrap-column", "72"}}) + kAcadFilesAnswers +
        "print-record = Y\n",
};

// The number of the first line of text that holds what.
int LineOf(const std::string& text, const std::string& what) {
  const std::string before = text.substr(0, text.find(what));
  return 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
}

TEST(AnsweredRuns, TheSampleRunsGiveTheFilesOfTheirKeyScripts) {
  ScratchTree files;
  for (std::size_t i = 0; i < kSampleRuns.size(); ++i) {
    const SampleRun& kind = kSampleRuns[i];
    SCOPED_TRACE(kind.name);
    World world{kind.makeWorld, kind.startDir};
    std::string keys = kind.keys;
    std::string answers = i > 0 ? kLaterSampleAnswers[i - 1] : "";
    // The first Installation is the README's: the sample key script and
    // answers file on a machine whose keyboard rate can be set.
    if (i == 0) {
      world.typematic = true;
      keys = ExampleFile("install-into-c-morva.keys");
      answers = ExampleFile("install-into-c-morva.answers");
    }
    const RunResult byKeys = RunInWorld(world, keys);
    ASSERT_EQ(byKeys.exitCode, 0) << byKeys.errors;
    // No key at all: a question the file did not answer would take its
    // default and be told.
    const RunResult byAnswers = RunInWorld(world, "", Answered(files, answers));
    ExpectSameRun(byKeys, byAnswers);
    EXPECT_EQ(byAnswers.errors, "");
  }
}

TEST(AnsweredRuns, WrittenAnswersPlayATypedRunAgain) {
  // A typed directory that cannot be made, retried: only the answers that
  // led to the end are written, so the answers play without a Retry.
  const std::string retried =
      AnsweredWithEnter("<Enter><Enter>C:\\NEW\\SUB<Enter>c<Enter>r<Enter>C:\\MORVA<Enter>c<Enter>");
  std::vector<std::pair<World, std::string>> runs = {{{MakeSampleWorld, "a"}, retried}};
  for (const SampleRun& kind : kSampleRuns) runs.push_back({{kind.makeWorld, kind.startDir}, kind.keys});
  ScratchTree files;
  for (const auto& [world, keys] : runs) {
    SCOPED_TRACE(keys);
    RunOptions writing;
    writing.writeAnswersFile = files.Path("written.txt").string();
    const RunResult byKeys = RunInWorld(world, keys, writing);
    ASSERT_EQ(byKeys.exitCode, 0) << byKeys.errors;
    const std::string written = files.Read("written.txt");
    // Each answer under its question's text, in the order asked.
    EXPECT_EQ(written.rfind("# The answers of a run of morvain", 0), 0u) << written;
    EXPECT_NE(written.find("\n# Install MORVA in C:\\ACAD\\ACAD.PGP? [Y/n]\nacad-pgp C:\\ACAD = Y\n"),
              std::string::npos)
        << written;
    EXPECT_EQ(written.find("retry"), std::string::npos) << written;
    for (const AnswerLine& line : ParseAnswersFile(written))
      EXPECT_TRUE(CheckInstallerAnswer(line.name, line.value).known) << line.name;

    const RunResult byAnswers = RunInWorld(world, "", Answered(files, written));
    ExpectSameRun(byKeys, byAnswers);
    EXPECT_EQ(byAnswers.errors, "");
  }
}

TEST(AnsweredRuns, ALineRefusedStopsTheRunBeforeAnythingIsWritten) {
  const struct {
    std::string answers;
    std::string message;  // after "morvain: answers file <file>, "
    bool strict;
  } cases[] = {
      {"tab-size = 40\n", "line 1: tab-size = 40: the question takes a number from 1 to 20", false},
      {"# the editor's settings\ntab-size = 8x\n",
       "line 2: tab-size = 8x: \"x\" cannot be typed in its field, which takes digits only", false},
      {"tab-size = 123\n", "line 1: tab-size = 123: longer than its field of 2 characters", false},
      {"tab-size =\n", "line 1: tab-size = : an empty field is refused: the question takes a number from 1 to 20", false},
      {"setup-mode = X\n", "line 1: setup-mode = X: the question takes I or C", false},
      {"setup-mode = yes\n", "line 1: setup-mode = yes: longer than its field of 1 character", false},
      {"create-directory = y\n", "line 1: create-directory = y: the question takes R, Q or C", false},
      {"text-pitch = 1,5\n",
       "line 1: text-pitch = 1,5: \",\" cannot be typed in its field, which takes digits, \"+\", \"-\", \".\" and "
       "\"E\" only", false},
      {"text-pitch = .\n", "line 1: text-pitch = .: the question takes a number from 0.00001 to 100", false},
      {"table-tolerance = 2.5\n", "line 1: table-tolerance = 2.5: the question takes a number from 0.0999999 to 2", false},
      {"directory = C:\\M\xC3\x96RVA\n",
       "line 1: directory = C:\\M\xC3\x96RVA: \"\xC3\x96\" cannot be typed in its field, which takes the printable "
       "ASCII characters only", false},
      {"directory = C:\\" + std::string(59, 'M') + "\n",
       "line 1: directory = C:\\" + std::string(59, 'M') + ": longer than its field of 61 characters", false},
      {"acad-pgp ACAD = Y\n", "line 1: acad-pgp ACAD = Y: \"ACAD\" is no directory in full, such as C:\\ACAD", false},
      {"tab-size = 8\nTab-Size = 9\n", "line 2: Tab-Size = 9: answered on line 1 already", false},
      {"tab-size 8\n",
       "line 1: no \"=\": each line is a name, \"=\" and the answer, or a comment that starts with \"#\"", false},
      {"tab-sise = 8\n", "line 1: tab-sise = 8: no question has this name", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers);
    InstallerTree tree;
    MakeSampleWorld(tree);
    const TreeState before = DrivesOf(tree);
    const RunOptions options = Answered(tree, c.answers, c.strict);
    const InstallerRun run = RunWholeInstaller(tree, kFirstInstallationKeys, "a", options);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.errors, "morvain: answers file " + options.answersFile + ", " + c.message + "\n");
    EXPECT_EQ(run.output, "");
    EXPECT_TRUE(SameTree(before, DrivesOf(tree)));
  }
}

TEST(AnsweredRuns, LinesNoQuestionOfTheRunTookAreToldAtTheEnd) {
  InstallerTree tree;
  MakeSampleWorld(tree);
  const std::string file = ExampleFile("install-into-c-morva.answers");
  const std::string extra = "tab-sise = 4\nplotter-none = Y\nacad-pgp D:\\ACAD = N\n";
  const RunOptions options = Answered(tree, extra + file);
  const InstallerRun run = RunWholeInstaller(tree, "", "a", options);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  const std::string lead = "morvain: answers file " + options.answersFile + ", ";
  // The test machine's keyboard rate cannot be set: the accelerator's
  // questions of the sample's machine are not asked here, and the one that
  // is took its default.
  const std::string all = extra + file;
  EXPECT_EQ(run.errors,
            lead + "line 1: tab-sise = 4: no question has this name; not used\n" + lead +
                "line 2: plotter-none = Y: not asked in this run; not used\n" + lead +
                "line 3: acad-pgp D:\\ACAD = N: not asked in this run; not used\n" + lead + "line " +
                std::to_string(LineOf(all, "accelerator = Y")) + ": accelerator = Y: not asked in this run; not used\n" +
                lead + "line " + std::to_string(LineOf(all, "accelerator-speed")) +
                ": accelerator-speed = 2: not asked in this run; not used\n" + lead + "line " +
                std::to_string(LineOf(all, "speed-permanent")) + ": speed-permanent = Y: not asked in this run; not used\n"
                "morvain: safeguard-override (\"Enable the typematic rate accelerator by overriding the safeguard? "
                "[y/N]\") had no answer and took its default: N\n");
}

TEST(AnsweredRuns, StrictRefusesFilesTheSearchDidNotFindBeforeAnythingIsWritten) {
  InstallerTree tree;
  MakeSampleWorld(tree);
  const TreeState before = DrivesOf(tree);
  const std::string answers = ExampleFile("install-into-c-morva.answers") + "acad-lsp d:\\acad\\ = N\n";
  const RunOptions options = Answered(tree, answers, true);
  const InstallerRun run = RunWholeInstaller(tree, "", "a", options);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.errors, "morvain: answers file " + options.answersFile + ", line " +
                            std::to_string(LineOf(answers, "acad-lsp d:")) +
                            ": acad-lsp d:\\acad\\ = N: the drive search found no ACAD.LSP in D:\\ACAD\n");
  EXPECT_TRUE(SameTree(before, DrivesOf(tree)));
}

// A person's answers for twenty machines: the editor and the settings that
// matter, and AutoCAD's files in C:\ACAD only, however many there are.
TEST(AnsweredRuns, OneLineAnswersTheFilesOfEveryOtherDirectory) {
  InstallerTree tree;
  MakeSampleWorld(tree);
  // A second AutoCAD, whose ACAD.LSP is protected: the notice that says so
  // waits for no key when there are none.
  tree.Write("c/R12/ACAD.PGP", "SH,,28000,*DOS Command: ,0\r\n");
  tree.Write("c/R12/ACAD.LSP", "AutoCAD PROTECTED LISP file\r\n");
  const TreeState before = DrivesOf(tree);
  const InstallerRun run =
      RunWholeInstaller(tree, "", "a",
                        Answered(tree,
                                 "directory = C:\\MORVA\ncreate-directory = C\nforce-video-mode = Y\n"
                                 "force-mono = N\nforce-color = N\nforce-ega-vga = Y\n"
                                 "acad-pgp c:\\acad\\ = Y\nacad-pgp = N\nacad-lsp = Y\n"));
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(InstallerRun::Row(12), " Video mode   : EGA/VGA         ACAD.PGP     : Add MORVA");
  EXPECT_NE(tree.Read("c/MORVA/MORVA.CFG").find("/DV\r\n"), std::string::npos);
  EXPECT_TRUE(fs::exists(tree.Path("c/ACAD/ACAD_PGP.OLD")));
  EXPECT_TRUE(fs::exists(tree.Path("c/ACAD/ACAD_LSP.OLD")));
  const TreeState after = DrivesOf(tree);
  for (const char* file : {"c/R12/ACAD.PGP", "c/R12/ACAD.LSP"}) EXPECT_EQ(after.at(file), before.at(file)) << file;
  EXPECT_FALSE(fs::exists(tree.Path("c/R12/ACAD_PGP.OLD")));
  // The other questions took their defaults; those of the files, the lines.
  EXPECT_EQ(run.errors.find("acad-pgp C:"), std::string::npos) << run.errors;
  EXPECT_EQ(run.errors.find("acad-lsp C:"), std::string::npos) << run.errors;
}

TEST(AnsweredRuns, QuestionsLeftOutGoToTheKeysOrTakeTheirDefaults) {
  ScratchTree files;
  const RunOptions options = Answered(files, "directory = C:\\MORVA\ncreate-directory = C\n");
  const World world{MakeSampleWorld, "a"};
  const RunResult byKeys = RunInWorld(world, kFirstInstallationKeys);
  ASSERT_EQ(byKeys.exitCode, 0) << byKeys.errors;

  // The keys answer what the file leaves out, Enter each: the two
  // directory questions take no key.
  const RunResult mixed = RunInWorld(world, AnsweredWithEnter(""), options);
  ExpectSameRun(byKeys, mixed);
  EXPECT_EQ(mixed.errors, "");

  // With no key, each takes its default, as Enter would, and is told.
  const RunResult unattended = RunInWorld(world, "", options);
  ExpectSameRun(byKeys, unattended);
  EXPECT_NE(unattended.errors.find(
                "morvain: setup-mode (\"Installation or Configuration? [I/c]\") had no answer and took its default: I\n"),
            std::string::npos)
      << unattended.errors;
  EXPECT_NE(unattended.errors.find(
                "morvain: print-record (\"Print configuration record to LPT1? [y/N]\") had no answer and took its "
                "default: N\n"),
            std::string::npos)
      << unattended.errors;
  EXPECT_EQ(unattended.errors.find("directory"), std::string::npos) << unattended.errors;
}

TEST(AnsweredRuns, AQuestionAskedAgainWithNothingToAnswerItEndsTheRun) {
  const struct {
    const char* what;
    const char* answers;
    const char* question;
  } cases[] = {
      {"no directory, no key", "setup-mode = I\n", "directory (\"MORVA Directory:\")"},
      {"a directory that cannot be made", "directory = C:\\NEW\\SUB\ncreate-directory = C\n",
       "directory (\"MORVA Directory:\")"},
      {"Retry answered", "directory = C:\\MORVA\ncreate-directory = R\n", "directory (\"MORVA Directory:\")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InstallerTree tree;
    MakeSampleWorld(tree);
    const TreeState before = DrivesOf(tree);
    const InstallerRun run = RunWholeInstaller(tree, "", "a", Answered(tree, c.answers));
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.errors.substr(0, run.errors.find('\n')),
              std::string("morvain: ") + c.question +
                  " is asked again, and neither the answers file nor any key answers it");
    EXPECT_TRUE(SameTree(before, DrivesOf(tree)));
  }
  // With keys, the question asked again goes to them, and a script used
  // up ends the run as it always has.
  InstallerTree tree;
  MakeSampleWorld(tree);
  const InstallerRun run =
      RunWholeInstaller(tree, "<Enter>", "a", Answered(tree, "directory = C:\\MORVA\ncreate-directory = R\n"));
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.errors, "key script ended\n");
}

// Every question has a name of its own, and the README and the manual page
// name each one.
TEST(AnsweredRuns, EveryQuestionIsNamedOnceAndDocumented) {
  const std::string readme = ScratchTree::ReadHost(fs::path(MORVA_SOURCE_DIR) / "README.md");
  const std::string page = ScratchTree::ReadHost(fs::path(MORVA_SOURCE_DIR) / "doc" / "morvain.1");
  std::set<std::string> names;
  for (const Question* question : InstallerQuestions()) {
    const std::string name = question->name;
    EXPECT_TRUE(names.insert(name).second) << name << " twice";
    EXPECT_NE(readme.find("`" + name + "`"), std::string::npos) << "README.md does not name " << name;
    std::string escaped;
    for (char ch : name) escaped += ch == '-' ? std::string("\\-") : std::string(1, ch);
    EXPECT_NE(page.find(escaped), std::string::npos) << "morvain.1 does not name " << name;
  }
}

}  // namespace
