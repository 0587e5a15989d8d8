// Headless runs of the screen test program: the printed screen, the ends of
// a key script, the screen log, standard input as the script, and a
// recorded run played back.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "demo_run.h"

namespace {

// Splits output at each newline; getline drops the last newline, so a 25-row screen gives 25
// entries, and an empty last row still counts.
std::vector<std::string> Rows(const std::string& out) {
  std::vector<std::string> rows;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  return rows;
}

// Each code is a character or 100 plus a scan code: a is 97, F1 is 100+59=159, Up is 100+72=172,
// Ctrl-C is 3, q is 113. Indexes are zero-based, so rows[19] is screen row 20.
TEST(DemoHeadless, PrintsTheFinalScreenAsUtf8TextWithoutTrailingBlanks) {
  ScratchTree tree;
  const ProcessRun run = RunDemo(tree, {{"MORVA_KEYS", "a<F1><Up><Ctrl-C>q"}});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.err, "");
  const auto rows = Rows(run.out);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[0], " Screen test: code page 437, attributes, keys");
  EXPECT_EQ(rows[2].substr(0, 12), " 00:  \xe2\x98\xba\xe2\x98\xbb");
  EXPECT_EQ(rows[13], " \xe2\x94\x82\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x90\xe2\x95\x98\xe2\x95\x90\xe2\x95\x9b"
                      "\xe2\x96\x8c [\xe2\x86\x91\xe2\x86\x93\xe2\x86\x92\xe2\x86\x90]");
  EXPECT_EQ(rows[19], " Last key: 113");
  EXPECT_EQ(rows[20], " Keys: 97 159 172 3 113");
  EXPECT_EQ(rows[23], "Screen test ended.");
  EXPECT_EQ(rows[24], "");
}

// Without q or e the script runs dry: the screen is still printed, then exit code 3 and a message
// on standard error.
TEST(DemoHeadless, AUsedUpScriptEndsWithExitCode3AfterShowingTheScreen) {
  ScratchTree tree;
  const ProcessRun run = RunDemo(tree, {{"MORVA_KEYS", "xy"}});
  EXPECT_EQ(run.code, 3);
  EXPECT_EQ(run.err, "key script ended\n");
  const auto rows = Rows(run.out);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[20], " Keys: 120 121");
}

TEST(DemoHeadless, AFailedScreenCheckEndsWithExitCode4) {
  ScratchTree tree;
  // A <?text> step checks that the screen shows that text at that point; both checks here pass.
  const ProcessRun passed = RunDemo(tree, {{"MORVA_KEYS", "<?Press keys; q or e ends>a<?Last key: 97>q"}});
  EXPECT_EQ(passed.code, 0) << passed.err;
  // The check fails because the last key is 97, and the printed screen shows it.
  const ProcessRun failed = RunDemo(tree, {{"MORVA_KEYS", "a<?Last key: 98>q"}});
  EXPECT_EQ(failed.code, 4);
  EXPECT_EQ(failed.err, "key script expected: Last key: 98\n");
  EXPECT_EQ(Rows(failed.out)[19], " Last key: 97");
}

TEST(DemoHeadless, AnUnknownKeyNameIsRefusedAtStart) {
  ScratchTree tree;
  // The script is checked before the program draws anything, so nothing reaches standard output.
  // Column 3 is where <Foo> starts, after "ab".
  const ProcessRun run = RunDemo(tree, {{"MORVA_KEYS", "ab<Foo>q"}});
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "screen_demo: key script line 1, column 3: unknown key <Foo>\n");
}

TEST(DemoHeadless, TheScreenLogHoldsOneSnapshotPerKeyWait) {
  ScratchTree tree;
  const std::string log = tree.Path("screen.log").string();
  const ProcessRun run = RunDemo(tree, {{"MORVA_KEYS", "a<Down>q"}, {"MORVA_SCREEN_LOG", log}});
  EXPECT_EQ(run.code, 0);
  const auto rows = Rows(ScratchTree::ReadHost(log));
  // Three waits, before a, before Down and before q, and each snapshot is a header line plus 25
  // rows.
  ASSERT_EQ(rows.size(), 3u * 26u);
  // The first snapshot comes before any key; Down is 100+80=180.
  const char* lastKeys[] = {" Last key:", " Last key: 97", " Last key: 180"};
  for (int wait = 0; wait < 3; ++wait) {
    EXPECT_EQ(rows[wait * 26], "--- key " + std::to_string(wait + 1) + " ---");
    EXPECT_EQ(rows[wait * 26 + 20], lastKeys[wait]) << "wait " << wait + 1;
  }
}

TEST(DemoHeadless, StandardInputThatIsNotATerminalIsTheScript) {
  ScratchTree tree;
  // The line breaks in the input give no key codes; <Enter> gives 13.
  const ProcessRun run = RunDemo(tree, {}, "b<Enter>\nq\n");
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(Rows(run.out)[20], " Keys: 98 13 113");
}

TEST(DemoHeadless, AScriptFileMayHoldLineBreaks) {
  ScratchTree tree;
  const fs::path script = tree.Write("answers.keys", "1<Enter>\r\n2<Tab>\r\n<PgDn>q\r\n");
  const ProcessRun run = RunDemo(tree, {{"MORVA_KEYS_FILE", script.string()}});
  EXPECT_EQ(run.code, 0) << run.err;
  // CRLF line breaks give no codes either; Tab is 9 and PgDn is 181.
  EXPECT_EQ(Rows(run.out)[20], " Keys: 49 13 50 9 181 113");
}

TEST(DemoHeadless, ARecordedRunReplaysToTheSameScreen) {
  ScratchTree tree;
  const std::string recording = tree.Path("run.keys").string();
  const ProcessRun recorded = RunDemo(
      tree, {{"MORVA_KEYS", "<<\xc3\xa9<F10><Alt-X><Ctrl-C><Esc><Enter><Home>q"}, {"MORVA_KEYS_RECORD", recording}});
  EXPECT_EQ(recorded.code, 0);
  // The recording writes a literal '<' as "<<" and breaks the line after <Enter>; because line
  // breaks give no keys, the replay reads the same key sequence.
  EXPECT_EQ(ScratchTree::ReadHost(recording), "<<\xc3\xa9<F10><Alt-X><Ctrl-C><Esc><Enter>\n<Home>q");
  const ProcessRun replayed = RunDemo(tree, {{"MORVA_KEYS_FILE", recording}});
  EXPECT_EQ(replayed.code, 0);
  EXPECT_EQ(replayed.out, recorded.out);
}

}  // namespace
