// Key calls served from a key script in the headless backend: when keys
// become available, extended keys, screen checks, the end of a script and
// the screen log; and the program entry around them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/screen_start.h"
#include "program/program.h"
#include "support/in_directory.h"
#include "support/scratch_tree.h"

namespace {

using namespace crt;

// Each test runs on the headless screen with keys taken only from MORVA_KEYS. The other key,
// video, log and record variables are given no value, so a setting from outside does not change
// what StartScreen sees.
class ScriptedKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.SetEnv("MORVA_SCREEN", "headless");
    tree.SetEnv("MORVA_KEYS_FILE", std::nullopt);
    tree.SetEnv("MORVA_VIDEO_MODE", std::nullopt);
    tree.SetEnv("MORVA_SCREEN_LOG", std::nullopt);
    tree.SetEnv("MORVA_KEYS_RECORD", std::nullopt);
  }
  // The script has to be in the environment before StartScreen, which reads it from there.
  void Start(const std::string& script) {
    tree.SetEnv("MORVA_KEYS", script);
    StartScreen();
  }
  // StopScreen writes the final screen to standard output, as the Program tests show; capturing it
  // keeps that text out of the test log.
  void TearDown() override {
    testing::internal::CaptureStdout();
    StopScreen();
    testing::internal::GetCapturedStdout();
  }
  // A normal return gives code -1, which no test expects, so a missing exit fails the test.
  ProgramExit ExitOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const ProgramExit& exit) {
      return exit;
    }
    return ProgramExit{-1, "no exit"};
  }
  ScratchTree tree;
};

// After ReadKey takes a, KeyPressed stays false until Idle, itself a key wait, makes b available.
TEST_F(ScriptedKeys, AScriptedKeyIsNotTypedAheadButWaitsForAKeyWait) {
  Start("ab");
  // The installer empties the keyboard at start-up; the script must survive.
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_FALSE(KeyPressed());
  Idle();
  EXPECT_TRUE(KeyPressed());
  Idle();  // polling again does not take a second key
  EXPECT_EQ(ReadKey(), 'b');
  EXPECT_FALSE(KeyPressed());
}

// The scan code 68 is already pending after the 0, so KeyPressed is true between the two reads.
TEST_F(ScriptedKeys, AnExtendedKeyIsZeroThenItsScanCode) {
  Start("<F10><Break>");
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 68);
  EXPECT_EQ(ReadKey(), 3);
}

// An empty script ends the program at the first Idle, because Idle is a key wait too.
TEST_F(ScriptedKeys, AUsedUpScriptEndsTheProgramAtTheNextKeyWait) {
  Start("x");
  ReadKey();
  const ProgramExit byRead = ExitOf([] { ReadKey(); });
  EXPECT_EQ(byRead.code, 3);
  EXPECT_EQ(byRead.message, "key script ended");
  Start("");
  EXPECT_EQ(ExitOf([] { Idle(); }).code, 3);
}

// The script's UTF-8 bytes match the byte 0xC4 on screen, but " done" is missing, so the next wait
// exits with code 4. The exit message repeats the check text in UTF-8.
TEST_F(ScriptedKeys, AScreenCheckMustFindItsTextWhenTheProgramWaits) {
  Start("<?Enter 1 or 2:>2<?\xe2\x94\x80 done>q");
  WriteAt(8, 2, "Enter 1 or 2:", 0x71);
  EXPECT_EQ(ReadKey(), '2');
  WriteAt(9, 2, "\xC4 not yet", 0x71);
  const ProgramExit failed = ExitOf([] { ReadKey(); });
  EXPECT_EQ(failed.code, 4);
  EXPECT_EQ(failed.message, "key script expected: \xe2\x94\x80 done");
}

// The Idle loop is the wait for key 1 and logs the screen showing "first". The ReadKey after it
// finds that key already available and logs nothing. Each snapshot ends each of its 25 rows with a
// newline, so "first" is followed by 24 newlines.
TEST_F(ScriptedKeys, TheScreenLogHoldsOneSnapshotPerKeyWait) {
  const std::string log = tree.Path("screen.log").string();
  tree.SetEnv("MORVA_SCREEN_LOG", log);
  Start("12");
  WriteAt(1, 1, "first", 0x07);
  while (!KeyPressed()) Idle();
  ReadKey();
  WriteAt(1, 1, "second", 0x07);
  ReadKey();
  testing::internal::CaptureStdout();
  StopScreen();
  testing::internal::GetCapturedStdout();
  const std::string text = ScratchTree::ReadHost(log);
  const std::string blankRows(23, '\n');
  EXPECT_EQ(text, "--- key 1 ---\nfirst\n" + blankRows + "\n--- key 2 ---\nsecond\n" + blankRows + "\n");
}

// For the file case MORVA_KEYS is given no value, so the missing file is what StartScreen must
// read. Its message carries the system's error text.
TEST_F(ScriptedKeys, StartErrorsNameTheirCause) {
  struct Case {
    const char* variable;
    const char* value;
    const char* message;
  };
  const Case cases[] = {
      {"MORVA_VIDEO_MODE", "4", "MORVA_VIDEO_MODE must be 1, 2, 3 or 7, not \"4\""},
      {"MORVA_SCREEN", "fancy", "MORVA_SCREEN must be headless or terminal, not \"fancy\""},
      {"MORVA_KEYS_FILE", "/nonexistent/keys", "cannot read key script /nonexistent/keys: No such file or directory"},
  };
  for (const auto& c : cases) {
    ScratchTree env;
    // A script, so that no case waits for keys from standard input.
    env.SetEnv("MORVA_KEYS", std::string(c.variable) == "MORVA_KEYS_FILE" ? std::nullopt
                                                                          : std::optional<std::string>(""));
    env.SetEnv(c.variable, c.value);
    try {
      StartScreen();
      ADD_FAILURE() << c.variable;
    } catch (const StartError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

TEST_F(ScriptedKeys, TheStartVideoModeComesFromTheEnvironment) {
  tree.SetEnv("MORVA_VIDEO_MODE", "7");
  Start("");
  EXPECT_EQ(VideoMode(), 7);
  EXPECT_TRUE(MonochromeAdapter());
}

// Drive C maps to the tree's c folder.
class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.SetEnv("MORVA_SCREEN", "headless");
    tree.SetEnv("MORVA_DRIVES", "C=" + tree.Dir("c").string());
    tree.SetEnv("MORVA_KEYS_FILE", std::nullopt);
    tree.SetEnv("MORVA_SCREEN_LOG", std::nullopt);
    tree.SetEnv("MORVA_KEYS_RECORD", std::nullopt);
  }
  // Runs a program; gives its exit code, standard output and error.
  int Run(const std::string& keys, const std::function<void()>& body, std::string& out, std::string& err) {
    tree.SetEnv("MORVA_KEYS", keys);
    // RunProgram writes the final screen to standard output and an exit message to standard error.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Started in the test's own folder: the start directory becomes a
    // drive, which the run locks.
    const InDirectory here(tree.Root());
    const int code = RunProgram("demo", "/usr/bin/demo", body);
    out = testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
    return code;
  }
  ScratchTree tree;
};

// WriteAt(3, 5) lands on row 3 at column 5. The output is therefore two empty lines, four spaces
// and the text, then 22 more newlines for 25 rows. This message has no program name in front,
// unlike a start error.
TEST_F(Program, ExitActionsRunLatestFirstOnceAndTheScreenIsShownBeforeTheMessage) {
  std::vector<int> order;
  std::string out, err;
  const int code = Run("", [&] {
    AtProgramExit([&] { order.push_back(1); });
    AtProgramExit([&] { order.push_back(2); });
    WriteAt(3, 5, "last words", 0x07);
    ReadKey();
  }, out, err);
  EXPECT_EQ(code, 3);
  EXPECT_EQ(err, "key script ended\n");
  EXPECT_EQ(order, (std::vector<int>{2, 1}));
  EXPECT_EQ(out, "\n\n    last words\n" + std::string(22, '\n'));
  // The actions are forgotten: a second run does not repeat them.
  Run("", [] {}, out, err);
  EXPECT_EQ(order.size(), 2u);
}

// A ProgramExit with code 0 still prints its message. The second run finds attribute 0x07
// everywhere, the cursor at column 1, break checking on and no key pending.
TEST_F(Program, ASecondRunStartsFromAFreshScreen) {
  std::string out, err;
  EXPECT_EQ(Run("k", [] {
    SetTextAttr(0x1F);
    ClrScr();
    GotoXY(40, 20);
    SetCheckBreak(false);
    char key = ReadKey();
    throw ProgramExit{0, std::string("read ") + key};
  }, out, err), 0);
  EXPECT_EQ(err, "read k\n");
  EXPECT_EQ(Run("", [] {
    EXPECT_EQ(TextAttr(), 0x07);
    EXPECT_EQ(CellAt(1, 1).attr, 0x07);
    EXPECT_EQ(WhereX(), 1);
    EXPECT_TRUE(CheckBreak());
    EXPECT_FALSE(KeyPressed());
  }, out, err), 0);
  EXPECT_EQ(err, "");
}

// Checks after the last key the program read are matched against the screen left when the body
// returns. A check after b, which is never read, is not served. A check that failed at a key wait
// reports once.
TEST_F(Program, ChecksAfterTheLastKeyReadAreServedOnTheFinalScreen) {
  struct Case {
    const char* script;
    const char* finalText;
    int code;
    const char* err;
  };
  const Case cases[] = {
      {"a<?all done>", "all done", 0, ""},
      {"a<?all done>", "not yet", 4, "key script expected: all done\n"},
      {"a<?not yet><?all done>", "not yet", 4, "key script expected: all done\n"},
      // The program ended before it read b: the check after it is not its.
      {"ab<?all done>", "not yet", 0, ""},
      // A check that failed at a key wait is not served a second time.
      {"<?elsewhere>a", "not yet", 4, "key script expected: elsewhere\n"},
  };
  for (const auto& c : cases) {
    std::string out, err;
    const int code = Run(c.script, [&] {
      ReadKey();
      WriteAt(2, 1, c.finalText, 0x07);
    }, out, err);
    EXPECT_EQ(code, c.code) << c.script << " / " << c.finalText;
    EXPECT_EQ(err, c.err) << c.script << " / " << c.finalText;
  }
}

// The run stops with code 2 before the body or the screen starts. The message carries the program
// name.
TEST_F(Program, AStartErrorIsReportedBeforeTheScreenStarts) {
  std::string out, err;
  bool ran = false;
  EXPECT_EQ(Run("<Nope>", [&] { ran = true; }, out, err), 2);
  EXPECT_FALSE(ran);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "demo: key script line 1, column 1: unknown key <Nope>\n");
}

// The exception leaves RunProgram only after the exit actions ran and the stopped screen wrote 25
// empty rows. Stdout is captured by hand because Run would not reach its Get calls.
TEST_F(Program, AnyOtherExceptionStopsTheScreenAndGoesOn) {
  std::string out, err;
  bool closed = false;
  testing::internal::CaptureStdout();
  tree.SetEnv("MORVA_KEYS", "");
  const InDirectory here(tree.Root());
  EXPECT_THROW(RunProgram("demo", "/usr/bin/demo", [&] {
    AtProgramExit([&] { closed = true; });
    throw std::runtime_error("broken");
  }), std::runtime_error);
  out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(closed);
  EXPECT_EQ(out, std::string(25, '\n'));
}

}  // namespace
