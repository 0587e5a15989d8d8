// The key script notation: parsing and the notation that recordings use.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console/key_script.h"
#include "console/key_source.h"
#include "console/program_exit.h"
#include "console/screen_start.h"

namespace {

using namespace crt;

// The steps of a script in a compact form: a character key as itself, an
// extended key as its scan code in brackets, a check as {TEXT}.
std::string Steps(const std::string& script) {
  std::string out;
  for (const ScriptStep& step : ParseKeyScript(script)) {
    if (step.isCheck) out += "{" + step.checkText + "}";
    else if (step.key.ch == 0) out.append("[").append(std::to_string(step.key.scan)).append("]");
    else out += static_cast<char>(step.key.ch);
  }
  return out;
}

TEST(KeyScript, EveryNamedKey) {
  struct Case {
    const char* script;
    std::string keys;
  };
  const Case cases[] = {
      {"<Enter><Esc><Bksp><Tab>", "\r\x1b\b\t"},
      {"<Up><Down><Left><Right>", "[72][80][75][77]"},
      {"<Home><End><PgUp><PgDn><Ins><Del>", "[71][79][73][81][82][83]"},
      {"<F1><F2><F3><F4><F5><F6><F7><F8><F9><F10>", "[59][60][61][62][63][64][65][66][67][68]"},
      {"<Ctrl-A><Ctrl-C><Ctrl-S><Ctrl-Z>", "\x01\x03\x13\x1a"},
      {"<Break>", "\x03"},
      {"<enter><f10><ctrl-g>", "\r[68]\x07"},  // names in any case
      {"<F11><F12><Shift-Tab><Alt-X><Alt-0>", "[133][134][15][45][129]"},
      {"<Scan-94><Char-28>", "[94]\x1c"},
  };
  for (const auto& c : cases) EXPECT_EQ(Steps(c.script), c.keys) << c.script;
}

TEST(KeyScript, TextLineBreaksAndLiteralAngleBrackets) {
  EXPECT_EQ(Steps("C:\\MORVA<Enter>\r\ny\n"), "C:\\MORVA\ry");
  EXPECT_EQ(Steps("a<<b>c"), "a<b>c");
  EXPECT_EQ(Steps("<<<Enter>"), "<\r");
  // UTF-8 text arrives as code page 437; a byte that is not UTF-8 is
  // taken as a code page 437 character.
  EXPECT_EQ(Steps("\xc3\xa9\xe2\x94\x80\x82"), "\x82\xc4\x82");
}

TEST(KeyScript, ScreenChecks) {
  EXPECT_EQ(Steps("<?Installation or Configuration? [I/c]>c<Enter>"),
            "{Installation or Configuration? [I/c]}c\r");
  EXPECT_EQ(Steps("<?a<b>"), "{a<b}");
  EXPECT_EQ(Steps("<?\xe2\x94\x80>"), "{\xc4}");
  EXPECT_EQ(Steps("<?Do you want to search\r\n drives F and up?>"), "{Do you want to search drives F and up?}");
}

TEST(KeyScript, FaultsAreRejectedWithTheirPlace) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"abc<Foo>", "key script line 1, column 4: unknown key <Foo>"},
      {"ab\n<Enter>\nx<F13>", "key script line 3, column 2: unknown key <F13>"},
      {"y<Enter", "key script line 1, column 2: \"<\" without \">\" (a \"<\" to type is written \"<<\")"},
      {"<?>", "key script line 1, column 1: empty screen check <?>"},
      {"<Scan-0>", "key script line 1, column 1: unknown key <Scan-0>"},
      {"<>", "key script line 1, column 1: unknown key <>"},
      {"\xe2\x82\xac", "key script line 1, column 1: \"\xe2\x82\xac\" is not a code page 437 character"},
  };
  for (const auto& c : cases) {
    try {
      ParseKeyScript(c.script);
      ADD_FAILURE() << "accepted: " << c.script;
    } catch (const StartError& error) {
      EXPECT_STREQ(error.what(), c.message) << c.script;
    }
  }
}

TEST(KeyScript, TheNotationOfEveryKeyParsesBackToThatKey) {
  std::vector<PcKey> keys;
  for (int ch = 0; ch < 256; ++ch) keys.push_back(CharKey(static_cast<std::uint8_t>(ch)));
  for (int scanCode = 1; scanCode < 256; ++scanCode) keys.push_back(ExtendedKey(static_cast<std::uint8_t>(scanCode)));
  for (const PcKey& key : keys) {
    const std::string notation = KeyNotation(key);
    const auto steps = ParseKeyScript(notation);
    ASSERT_EQ(steps.size(), 1u) << notation;
    EXPECT_EQ(steps[0].key, key) << notation;
  }
  EXPECT_EQ(KeyNotation(CharKey(13)), "<Enter>");
  EXPECT_EQ(KeyNotation(CharKey(3)), "<Ctrl-C>");
  EXPECT_EQ(KeyNotation(ExtendedKey(59)), "<F1>");
  // A NUL in a script is recorded so that the recording plays back.
  EXPECT_EQ(KeyNotation(CharKey(0)), "<Char-0>");
}

// The steps of a script fed to the parser in pieces of the given size, in
// the compact form of Steps; a fault as its message.
std::string StepsInPieces(const std::string& script, std::size_t piece) {
  KeyScriptParser parser;
  std::vector<ScriptStep> steps;
  try {
    for (std::size_t at = 0; at < script.size(); at += piece) {
      parser.Feed(script.substr(at, piece));
      while (std::optional<ScriptStep> step = parser.Next()) steps.push_back(*step);
    }
    parser.EndOfScript();
    while (std::optional<ScriptStep> step = parser.Next()) steps.push_back(*step);
  } catch (const StartError& error) {
    return error.what();
  }
  std::string out;
  for (const ScriptStep& step : steps) {
    if (step.isCheck) out += "{" + step.checkText + "}";
    else if (step.key.ch == 0) out.append("[").append(std::to_string(step.key.scan)).append("]");
    else out += static_cast<char>(step.key.ch);
  }
  return out;
}

// A script read from a pipe arrives in pieces that may cut a named key, a
// check, a "<<" or a UTF-8 character anywhere: every cut gives the steps,
// and the faults, of the script read whole.
TEST(KeyScript, PiecesGiveTheStepsOfTheWholeScript) {
  const std::string scripts[] = {
      "I<Enter>\nC:\\MORVA<Enter><?Installation or Configuration?>y<<x<F10>\xc3\xa9\xe2\x94\x80<Esc>",
      "ab\n<Enter>\nx<F13>",    // a fault after keys
      "y<Enter",                 // a "<" never closed
      "\xe2\x82\xac",           // no code page 437 character
      "<",                       // a "<" at the very end
      "abc\xc3",                 // a UTF-8 start that the script ends in
  };
  for (const std::string& script : scripts) {
    std::string whole;
    try {
      whole = Steps(script);
    } catch (const StartError& error) {
      whole = error.what();
    }
    for (std::size_t piece = 1; piece <= script.size(); ++piece)
      EXPECT_EQ(StepsInPieces(script, piece), whole) << script << " in pieces of " << piece;
  }
}

// Keys from a pipe are given while the pipe is still open: the program
// does not wait for a script's end before its first key.
TEST(KeyScript, KeysFromAPipeComeBeforeItsEnd) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "a<Enter>", 8), 8);
  const std::unique_ptr<KeySource> keys = MakeStreamKeySource(fds[0], true, "from a pipe");
  EXPECT_EQ(keys->TakeKey(), CharKey('a'));
  EXPECT_EQ(keys->TakeKey(), CharKey(13));
  ASSERT_EQ(write(fds[1], "<F1>", 4), 4);
  EXPECT_EQ(keys->TakeKey(), ExtendedKey(59));
  close(fds[1]);
  try {
    keys->BeginWait();
    ADD_FAILURE() << "a key after the pipe's end";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 3);
    EXPECT_EQ(exit.message, "key script ended");
  }
}

// When the program has ended no key is wanted: the checks after the last
// key that have come are served, and a pipe still open is not waited on.
TEST(KeyScript, TheFinalChecksDoNotWaitForAPipeToClose) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "a<?no such text>", 16), 16);
  std::unique_ptr<KeySource> keys = MakeStreamKeySource(fds[0], true, "from a pipe");
  EXPECT_EQ(keys->TakeKey(), CharKey('a'));
  try {
    keys->ServeFinalChecks();
    ADD_FAILURE() << "the check that had come was not served";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 4);
  }
  // The pipe stays open and holds nothing more: the end is not waited for.
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "a", 1), 1);
  keys = MakeStreamKeySource(fds[0], true, "from a pipe");
  EXPECT_EQ(keys->TakeKey(), CharKey('a'));
  keys->ServeFinalChecks();
  close(fds[1]);
}

}  // namespace
