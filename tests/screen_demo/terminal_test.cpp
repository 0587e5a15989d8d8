// The screen test program in a real terminal (tmux): the screen read back
// matches what it drew, keys arrive as PC codes, and the terminal is given
// back in its previous modes after a normal end, SIGTERM and a stop.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "demo_run.h"
#include "support/tmux_pane.h"

namespace {

class DemoInTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  }

  // The shell line of the pane: the modes before and after, the program
  // with a clean environment in the test's own folder (its drive C:, which
  // the program locks while it runs), its exit code below its screen.
  std::string Command(const std::string& extraEnv = "") {
    return "stty -a > " + tree.Path("before").string() + "; cd " + tree.Root().string() + "; " +
           DemoLine(extraEnv) +
           "; echo EXIT=$?; stty -a > " + tree.Path("after.part").string() + "; mv " +
           tree.Path("after.part").string() + " " + tree.Path("after").string() + "; exec sleep 600";
  }
  static std::string DemoLine(const std::string& extraEnv = "") {
    std::string unset;
    for (const char* name : kDemoVariables) unset += std::string(" -u ") + name;
    return "env" + unset + " LANG=C.UTF-8 " + extraEnv + " " + SCREEN_DEMO;
  }

  // Starts the program in a pane and waits for its screen.
  void Start(TmuxPane& pane) { ASSERT_TRUE(pane.WaitForText("Press keys; q or e ends, w works a while.")) << pane.Screen(); }

  // The row of the key codes, without its label.
  static std::string Keys(const std::vector<std::string>& rows) {
    if (rows.size() < 21) return "";
    std::string keys = rows[20].size() > 7 ? rows[20].substr(7) : "";
    while (!keys.empty() && keys.back() == ' ') keys.pop_back();
    return keys;
  }

  bool WaitForKeysEnding(TmuxPane& pane, const std::string& codes) {
    return pane.WaitFor([&](const std::vector<std::string>& rows) {
      const std::string keys = Keys(rows);
      return keys.size() >= codes.size() && keys.compare(keys.size() - codes.size(), codes.size(), codes) == 0;
    });
  }

  // The modes of the pane's terminal now, as stty shows them.
  std::string ModesNow(TmuxPane& pane) { return CommandOutput("stty -a -F " + pane.PaneTty()); }

  void ExpectModesGivenBack() {
    const std::string before = tree.Read("before");
    EXPECT_NE(before.find(" icanon"), std::string::npos);
    EXPECT_NE(before.find(" echo "), std::string::npos);
    EXPECT_EQ(tree.Read("after"), before);
  }

  ScratchTree tree;
};

// The foreground and background colour numbers and boldness in force where
// text starts on a row captured with its escape sequences. tmux carries the
// attributes over from row to row, so the rows before count too.
struct Rendition {
  int foreground = 39;
  int background = 49;
  bool bold = false;
};

Rendition RenditionAt(const std::vector<std::string>& rows, int index, const std::string& text) {
  Rendition rendition;
  std::string row;
  for (int before = 0; before < index; ++before) row += rows[before];
  const std::size_t end = row.size() + rows[index].find(text);
  row += rows[index];
  for (std::size_t at = row.find("\x1b["); at < end; at = row.find("\x1b[", at + 1)) {
    const std::size_t final = row.find('m', at);
    std::istringstream params(row.substr(at + 2, final - at - 2));
    std::string param;
    bool any = false;
    while (std::getline(params, param, ';')) {
      any = true;
      const int number = param.empty() ? 0 : std::stoi(param);
      if (number == 0) rendition = Rendition{};
      else if (number == 1) rendition.bold = true;
      else if (number == 22) rendition.bold = false;
      else if ((number >= 30 && number <= 37) || (number >= 90 && number <= 97) || number == 39)
        rendition.foreground = number;
      else if ((number >= 40 && number <= 47) || number == 49) rendition.background = number;
    }
    if (!any) rendition = Rendition{};
  }
  return rendition;
}

// Whether a captured row sets a foreground or background colour.
bool SendsAColour(const std::string& row) {
  for (std::size_t at = row.find("\x1b["); at != std::string::npos; at = row.find("\x1b[", at + 1)) {
    std::istringstream params(row.substr(at + 2, row.find('m', at) - at - 2));
    for (std::string param; std::getline(params, param, ';');) {
      const int number = param.empty() ? 0 : std::stoi(param);
      if ((number >= 30 && number <= 37) || (number >= 40 && number <= 47) || (number >= 90 && number <= 97))
        return true;
    }
  }
  return false;
}

TEST_F(DemoInTerminal, TheScreenReadBackIsTheScreenDrawn) {
  // The same program headless with no keys prints the screen it starts with.
  const ProcessRun headless = RunDemo(tree, {{"MORVA_KEYS", ""}});
  std::vector<std::string> expected;
  std::istringstream lines(headless.out);
  for (std::string line; std::getline(lines, line);) expected.push_back(line);
  ASSERT_EQ(expected.size(), 25u);

  TmuxPane pane(Command());
  Start(pane);
  const auto rows = pane.Rows();
  for (int row = 0; row < 25; ++row) EXPECT_EQ(rows[row], expected[row]) << "row " << row + 1;

  const auto coloured = pane.Rows(true);
  struct Case {
    int row;
    std::string text;
    std::set<int> foregrounds;  // bright colours come as the bright number or bold
    int background;
  };
  const Case cases[] = {
      {0, " Screen test", {97, 37}, 44}, {11, " 71 ", {34}, 47}, {11, " 1B ", {96, 36}, 44},
      {11, " 31 ", {34}, 46},            {11, " 74 ", {31}, 47}, {11, " 4F ", {97, 37}, 41},
      {15, "\xe2\x94\x8c", {37}, 44},
  };
  for (const auto& c : cases) {
    const Rendition rendition = RenditionAt(coloured, c.row, c.text);
    EXPECT_TRUE(c.foregrounds.count(rendition.foreground)) << c.text << " fg " << rendition.foreground;
    EXPECT_EQ(rendition.background, c.background) << c.text;
    if (rendition.foreground == 37 && c.foregrounds.count(97)) {
      EXPECT_TRUE(rendition.bold) << c.text;
    }
  }
}

TEST_F(DemoInTerminal, KeysArriveAsThePcCodes) {
  TmuxPane pane(Command());
  Start(pane);
  struct Batch {
    const char* keys;
    const char* codes;
  };
  const Batch batches[] = {
      {"Up Down Left Right", "172 180 175 177"},
      {"Home End IC DC PPage NPage", "171 179 182 183 173 181"},
      {"F1 F2 F3 F4 F5", "159 160 161 162 163"},
      {"F6 F7 F8 F9 F10", "164 165 166 167 168"},
      {"Escape", "27"},
      {"Enter BSpace C-c C-s", "13 8 3 19"},
      {"M-x", "145"},
  };
  for (const auto& batch : batches) {
    pane.SendKeys(batch.keys);
    EXPECT_TRUE(WaitForKeysEnding(pane, batch.codes)) << batch.keys << "\n" << pane.Screen();
  }
  pane.SendKeys("\xc3\xa9\xe2\x94\x80", true);
  EXPECT_TRUE(WaitForKeysEnding(pane, "130 196")) << pane.Screen();
}

// ESC TAB is Shift-Tab from the Linux console, whose terminfo says so, and
// Alt-Tab from xterm; two Escs typed at once are two Escs on both.
TEST_F(DemoInTerminal, ShiftTabAndTwoQuickEscsAsTheTerminalSendsThem) {
  for (const auto& [term, shiftTab] : {std::pair<std::string, std::string>{"linux", "115"}, {"xterm", "265"}}) {
    SCOPED_TRACE(term);
    TmuxPane pane(Command("TERM=" + term));
    Start(pane);
    pane.SendKeys("\x1b\t", true);
    EXPECT_TRUE(WaitForKeysEnding(pane, shiftTab)) << pane.Screen();
    pane.SendKeys("\x1b\x1b", true);
    EXPECT_TRUE(WaitForKeysEnding(pane, shiftTab + " 27 27")) << pane.Screen();
  }
}

TEST_F(DemoInTerminal, ANormalEndLeavesTheScreenAndGivesTheTerminalBack) {
  TmuxPane pane(Command());
  Start(pane);
  pane.SendKeys("q");
  ASSERT_TRUE(pane.WaitForText("EXIT=0")) << pane.Screen();
  ASSERT_TRUE(pane.WaitFor([&](const auto&) { return tree.Exists("after"); }));
  ExpectModesGivenBack();
  const auto rows = pane.Rows();
  EXPECT_EQ(rows[0], " Screen test: code page 437, attributes, keys");
  EXPECT_EQ(rows[19], " Last key: 113");
  EXPECT_EQ(rows[23], "Screen test ended.");
  EXPECT_EQ(rows[24], "EXIT=0");  // the shell goes on below the cursor's row
}

TEST_F(DemoInTerminal, TheShellTakesTheCursorRowWhenTheProgramLeftItEmpty) {
  TmuxPane pane(Command());
  Start(pane);
  pane.SendKeys("e");
  ASSERT_TRUE(pane.WaitForText("EXIT=0")) << pane.Screen();
  const auto rows = pane.Rows();
  EXPECT_EQ(rows[20], " Keys: 101");
  EXPECT_EQ(rows[22], "Screen test ended.");
  EXPECT_EQ(rows[23], "EXIT=0");  // the program's cursor row, 24
}

TEST_F(DemoInTerminal, ADeadlySignalGivesTheTerminalBackAndLeavesTheScreen) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGSEGV}) {
    SCOPED_TRACE(strsignal(signal));
    tree.Write("after", "");
    std::filesystem::remove(tree.Path("after"));
    TmuxPane pane(Command());
    Start(pane);
    pane.SendKeys("a");
    ASSERT_TRUE(WaitForKeysEnding(pane, "97"));
    const pid_t program = pane.ProgramPid();
    ASSERT_GT(program, 0);
    kill(program, signal);
    const std::string exit = "EXIT=" + std::to_string(128 + signal);
    ASSERT_TRUE(pane.WaitForText(exit)) << pane.Screen();
    ASSERT_TRUE(pane.WaitFor([&](const auto&) { return tree.Exists("after"); }));
    ExpectModesGivenBack();
    const auto rows = pane.Rows();
    EXPECT_EQ(rows[0], " Screen test: code page 437, attributes, keys");
    EXPECT_EQ(rows[19], " Last key: 97");
    // The shell goes on below the screen's last used row, not below the
    // cursor's row 20, so the rows under the cursor stay as they were.
    EXPECT_EQ(rows[20], " Keys: 97");
    for (int row = 0; row <= 20; ++row) EXPECT_EQ(rows[row].find("EXIT="), std::string::npos) << row;
  }
}

TEST_F(DemoInTerminal, SignalsIgnoredAtTheStartStayIgnored) {
  TmuxPane pane("trap '' HUP TERM TSTP; " + Command());
  Start(pane);
  const pid_t program = pane.ProgramPid();
  ASSERT_GT(program, 0);
  for (const int signal : {SIGHUP, SIGTERM, SIGTSTP}) kill(program, signal);
  pane.SendKeys("a");
  EXPECT_TRUE(WaitForKeysEnding(pane, "97")) << pane.Screen();
  pane.SendKeys("q");
  ASSERT_TRUE(pane.WaitForText("EXIT=0")) << pane.Screen();
  ASSERT_TRUE(pane.WaitFor([&](const auto&) { return tree.Exists("after"); }));
  ExpectModesGivenBack();
}

TEST_F(DemoInTerminal, WithoutColoursOrUtf8TheScreenIsMonochromeAscii) {
  TmuxPane pane(Command("NO_COLOR=1 LANG=C LC_ALL=C"));
  Start(pane);
  const auto rows = pane.Rows();
  EXPECT_EQ(rows[13], " |+-++=+# [^v><]");
  EXPECT_EQ(rows[15], " +----------+");
  const auto coloured = pane.Rows(true);
  // In mode 7 a light-grey background is reverse video, and no colour is
  // sent at all.
  EXPECT_NE(coloured[11].find("\x1b[7m 70 "), std::string::npos) << coloured[11];
  for (const auto& row : coloured) EXPECT_FALSE(SendsAColour(row)) << row;
  pane.SendKeys("q");
  ASSERT_TRUE(pane.WaitForText("EXIT=0")) << pane.Screen();
}

TEST_F(DemoInTerminal, AStopGivesTheTerminalBackAndAContinueTakesItAgain) {
  // A stop needs a shell with job control, which takes the terminal in the
  // meantime and gives the program a continue with "fg".
  TmuxPane pane("env ENV=/dev/null PS1='$ ' sh -i");
  ASSERT_TRUE(pane.WaitForText("$"));
  pane.SendLine(DemoLine());
  Start(pane);
  const pid_t program = pane.ProgramPid();
  ASSERT_GT(program, 0);
  EXPECT_NE(ModesNow(pane).find("-icanon"), std::string::npos);
  kill(program, SIGTSTP);
  EXPECT_TRUE(pane.WaitFor([&](const auto&) { return ModesNow(pane).find(" icanon") != std::string::npos; }));
  pane.SendLine("fg");
  EXPECT_TRUE(pane.WaitFor([&](const auto&) { return ModesNow(pane).find("-icanon") != std::string::npos; }));
  pane.SendKeys("z");
  EXPECT_TRUE(WaitForKeysEnding(pane, "122")) << pane.Screen();
  // Drawn anew: nothing the shell wrote in the meantime remains.
  const auto rows = pane.Rows();
  EXPECT_EQ(rows[0], " Screen test: code page 437, attributes, keys");
  for (int row = 21; row < 25; ++row) EXPECT_EQ(rows[row], row == 22 ? " Press keys; q or e ends, w works a while." : "") << row + 1;
  pane.SendKeys("q");
  ASSERT_TRUE(pane.WaitForText("Screen test ended.")) << pane.Screen();
  EXPECT_TRUE(pane.WaitFor([&](const auto&) { return ModesNow(pane).find(" icanon") != std::string::npos; }));
}

TEST_F(DemoInTerminal, TheScreenMovesWhileTheProgramWorksWithoutWaiting) {
  TmuxPane pane(Command());
  Start(pane);
  pane.SendKeys("w");
  // Some step before the last is seen: the screen was brought up to date
  // while the program worked.
  EXPECT_TRUE(pane.WaitFor([](const std::vector<std::string>& rows) {
    return rows.size() > 21 && rows[21].find("Working: step") != std::string::npos &&
           rows[21].find("step 200 ") == std::string::npos;
  })) << pane.Screen();
  EXPECT_TRUE(pane.WaitForText("Working: step 200 of 200"));
  pane.SendKeys("q");
  ASSERT_TRUE(pane.WaitForText("EXIT=0")) << pane.Screen();
}

TEST_F(DemoInTerminal, ASmallTerminalIsToldAndTheScreenComesWhenItGrows) {
  TmuxPane pane(Command(), 70, 20);
  ASSERT_TRUE(pane.WaitForText("Please make this terminal at least 80x24 (it is now 70x20).")) << pane.Screen();
  pane.Resize(100, 30);
  Start(pane);
  pane.SendKeys("q");
  ASSERT_TRUE(pane.WaitForText("EXIT=0")) << pane.Screen();
}

TEST_F(DemoInTerminal, KeysTypedWhileTheTerminalIsTooSmallDoNothing) {
  TmuxPane pane(Command(), 70, 20);
  ASSERT_TRUE(pane.WaitForText("are ignored until it is.")) << pane.Screen();
  pane.SendKeys("x q");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(pane.WaitFor([](const auto& rows) {
    for (const auto& row : rows)
      if (row.find("EXIT=") != std::string::npos) return true;
    return false;
  }, std::chrono::milliseconds(300))) << pane.Screen();
  pane.Resize(100, 30);
  Start(pane);
  pane.SendKeys("q");
  ASSERT_TRUE(pane.WaitForText("EXIT=0")) << pane.Screen();
  const auto rows = pane.Rows();
  EXPECT_EQ(rows[20], " Keys: 113") << pane.Screen();
}

TEST_F(DemoInTerminal, ARecordedSessionReplaysHeadlessToTheSameScreen) {
  const std::string recording = tree.Path("session.keys").string();
  TmuxPane pane(Command("MORVA_KEYS_RECORD=" + recording));
  Start(pane);
  pane.SendKeys("a Up F5 C-c Escape");
  ASSERT_TRUE(WaitForKeysEnding(pane, "97 172 163 3 27"));
  pane.SendKeys("\xc3\xa9<", true);
  ASSERT_TRUE(WaitForKeysEnding(pane, "130 60"));
  pane.SendKeys("q");
  ASSERT_TRUE(pane.WaitForText("EXIT=0"));
  const auto terminalRows = pane.Rows();

  const ProcessRun replayed = RunDemo(tree, {{"MORVA_KEYS_FILE", recording}});
  EXPECT_EQ(replayed.code, 0) << replayed.err;
  std::istringstream lines(replayed.out);
  int row = 0;
  for (std::string line; std::getline(lines, line) && row < 24; ++row)
    EXPECT_EQ(line, terminalRows[row]) << "row " << row + 1;
}

}  // namespace
