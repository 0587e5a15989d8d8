// The programs' command lines: --help, --version, --drives and arguments
// they do not take, answered before anything starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/process_run.h"

namespace {

// The three programs' paths under the build tree, each run below with no shell between.
const std::string kMorvain = MORVA_BINARY_DIR "/src/installer/morvain";
const std::string kMorvacfg = MORVA_BINARY_DIR "/src/colorcfg/morvacfg";
const std::string kMorvadic = MORVA_BINARY_DIR "/tools/morvadic/morvadic";

enum class Stream { Out, Err };
// Whole compares the entire answer; Start compares only as many leading characters as the expected
// text has, so long help texts need only their usage line to match.
enum class Match { Whole, Start };

struct CommandLineCase {
  std::string program;
  std::vector<std::string> args;
  Stream stream;  // where the answer goes; the other stream stays empty
  Match match;
  std::string text;
  // In the table, answers on standard output end with 0 and refusals on standard error end with 2.
  int exitCode;
};

// A malformed drive list, a key script and a directory that must stay empty
// show that an answer starts neither the DOS layer nor the screen, and
// touches no file.
TEST(CommandLine, AnswersHelpVersionAndWrongArgumentsBeforeStarting) {
  // Each row is one command line, checked by the loop below for exit code, text, an empty other
  // stream and an untouched start directory.
  const CommandLineCase cases[] = {
      {kMorvain, {"--help"}, Stream::Out, Match::Start, "usage: morvain [--preview[=FILE]] [--answers FILE [--strict]]\n", 0},
      {kMorvain, {"--version"}, Stream::Out, Match::Whole, "morvain " MORVA_VERSION "\n", 0},
      {kMorvain, {"--verbose"}, Stream::Err, Match::Whole,
       "morvain: unexpected argument \"--verbose\" (see morvain --help)\n",
       2},
      {kMorvain, {"-h"}, Stream::Err, Match::Start, "morvain: unexpected argument \"-h\"", 2},
      {kMorvain, {"--help", "--version"}, Stream::Err, Match::Start,
       "morvain: unexpected argument \"--version\"", 2},
      {kMorvain, {"C:\\MORVA"}, Stream::Err, Match::Start,
       "morvain: unexpected argument \"C:\\MORVA\"", 2},
      {kMorvacfg, {"--help"}, Stream::Out, Match::Start, "usage: morvacfg [--preview[=FILE]] [--answers FILE [--strict]]\n", 0},
      {kMorvacfg, {"--version"}, Stream::Out, Match::Whole, "morvacfg " MORVA_VERSION "\n", 0},
      {kMorvacfg, {"/DM"}, Stream::Err, Match::Whole,
       "morvacfg: unexpected argument \"/DM\" (see morvacfg --help)\n",
       2},
      {kMorvacfg, {"--version", "x"}, Stream::Err, Match::Start,
       "morvacfg: unexpected argument \"x\"", 2},
      // --drives starts the DOS layer, so the malformed drive list stops it.
      {kMorvain, {"--drives"}, Stream::Err, Match::Whole,
       "morvain: MORVA_DRIVES: no \"=\" in \"not a drive list\"\n", 2},
      {kMorvacfg, {"--drives", "x"}, Stream::Err, Match::Start,
       "morvacfg: unexpected argument \"x\"", 2},
      // So does --undo; a preview takes one file at most, named.
      {kMorvain, {"--undo"}, Stream::Err, Match::Whole,
       "morvain: MORVA_DRIVES: no \"=\" in \"not a drive list\"\n", 2},
      {kMorvacfg, {"--undo", "x"}, Stream::Err, Match::Start, "morvacfg: unexpected argument \"x\"", 2},
      {kMorvain, {"--preview="}, Stream::Err, Match::Start, "morvain: unexpected argument \"--preview=\"", 2},
      {kMorvain, {"--preview", "--undo"}, Stream::Err, Match::Start,
       "morvain: unexpected argument \"--undo\"", 2},
      {kMorvacfg, {"--previews"}, Stream::Err, Match::Start, "morvacfg: unexpected argument \"--previews\"", 2},
      // The answers file is named, once; --strict needs one. A file that
      // cannot be read stops the run before the drives are looked at.
      {kMorvain, {"--answers"}, Stream::Err, Match::Start, "morvain: unexpected argument \"--answers\"", 2},
      {kMorvain, {"--answers="}, Stream::Err, Match::Start, "morvain: unexpected argument \"--answers=\"", 2},
      {kMorvain, {"--answers", "a", "--answers=b"}, Stream::Err, Match::Start,
       "morvain: unexpected argument \"--answers=b\"", 2},
      {kMorvacfg, {"--write-answers"}, Stream::Err, Match::Start,
       "morvacfg: unexpected argument \"--write-answers\"", 2},
      {kMorvain, {"--strict"}, Stream::Err, Match::Whole,
       "morvain: --strict without an answers file to check (--answers FILE or MORVA_ANSWERS) (see morvain "
       "--help)\n",
       2},
      {kMorvain, {"--answers", "/nonexistent/answers", "--strict"}, Stream::Err, Match::Whole,
       "morvain: cannot read the answers file /nonexistent/answers: No such file or directory\n", 2},
      {kMorvacfg, {"--preview", "--answers=/"}, Stream::Err, Match::Whole,
       "morvacfg: cannot read the answers file /: Is a directory\n", 2},
      {kMorvain, {"--answers", "a", "--undo"}, Stream::Err, Match::Start, "morvain: unexpected argument \"--undo\"",
       2},
      {kMorvadic, {"--help"}, Stream::Out, Match::Start, "usage: morvadic new FILE [WORDLIST]\n", 0},
      {kMorvadic, {"--version"}, Stream::Out, Match::Whole, "morvadic " MORVA_VERSION "\n", 0},
      {kMorvadic, {}, Stream::Err, Match::Whole, "morvadic: no verb given (see morvadic --help)\n", 2},
      {kMorvadic, {"frob", "T.DIC"}, Stream::Err, Match::Whole,
       "morvadic: unknown verb \"frob\" (see morvadic --help)\n", 2},
      {kMorvadic, {"--help", "new"}, Stream::Err, Match::Whole,
       "morvadic: unexpected argument \"new\" after --help (see morvadic --help)\n", 2},
      {kMorvadic, {"words", "T.DIC", "--every"}, Stream::Err, Match::Whole,
       "morvadic: usage: morvadic words FILE [--all]\n", 2},
      {kMorvadic, {"add", "T.DIC"}, Stream::Err, Match::Whole,
       "morvadic: usage: morvadic add FILE WORD...\n", 2},
  };
  // A fresh scratch tree holds the empty start directory that every case shares.
  ScratchTree tree;
  const fs::path start = tree.Dir("start");
  // A malformed drive list, a key script that would act, and a headless screen: a command line
  // that got past its arguments would show it by the drive error, as the --drives and --undo rows
  // expect, or by writing into the start directory.
  const ProcessEnvironment env = {{"MORVA_DRIVES", "not a drive list"},
                                  {"MORVA_KEYS", "I<Enter>"},
                                  {"MORVA_SCREEN", "headless"}};
  for (const CommandLineCase& c : cases) {
    // The name after the last slash plus the arguments labels each failure, for example "morvain
    // --help --version"; with no slash rfind gives npos, and npos plus one is zero, so the whole
    // path is kept.
    std::string shown = c.program.substr(c.program.rfind('/') + 1);
    for (const std::string& arg : c.args) shown += " " + arg;
    // The empty string and start are passed with the same environment to every case, so rows
    // differ only by program and arguments.
    const ProcessRun run = RunProcess(tree, c.program, c.args, env, "", start);
    const std::string& answer = c.stream == Stream::Out ? run.out : run.err;
    const std::string& other = c.stream == Stream::Out ? run.err : run.out;
    EXPECT_EQ(run.code, c.exitCode) << shown;
    // A shorter answer gives a shorter substring, so a truncated answer fails the Start comparison
    // rather than passing as a prefix.
    const std::string compared = c.match == Match::Whole ? answer : answer.substr(0, c.text.size());
    EXPECT_EQ(compared, c.text) << shown;
    if (c.exitCode != 0) {
      // A refusal must be exactly one line: the first line break has to be the last character, so
      // "a\nb\n" fails because its first break is at 1 while its size less one is 3.
      EXPECT_EQ(answer.find('\n'), answer.size() - 1) << shown << ": not one line: " << answer;
    }
    // The stream that is not the answer must stay empty, so help does not also print a warning,
    // nor an error echo the usage text.
    EXPECT_EQ(other, "") << shown;
    // Any file or folder made here would mean the run started its work despite the answer.
    EXPECT_TRUE(fs::is_empty(start)) << shown;
  }
}

// Help that cannot be written, here to a full disk, is not reported as
// given.
TEST(CommandLine, HelpThatCannotBeWrittenFails) {
  for (const std::string& program : {kMorvain, kMorvacfg, kMorvadic}) {
    // The shell sends standard output to /dev/full, where writes fail for lack of space, and
    // discards standard error; the single quotes keep a build path with spaces as one word.
    const std::string command = "'" + program + "' --help >/dev/full 2>/dev/null";
    const int status = std::system(command.c_str());
    // A program ended by a signal is not reported as exited, and this assertion catches that
    // before its exit status is read.
    ASSERT_TRUE(WIFEXITED(status)) << program;
    // Exit code 2 is the one refusals use, so help that could not be written counts as failing
    // rather than as given with 0.
    EXPECT_EQ(WEXITSTATUS(status), 2) << program;
  }
}

}  // namespace
