// The real program in a real terminal (tmux): the mock-up as the terminal
// shows it after a few colour steps, characters and colours, the closing
// lines above the shell's next prompt, and the terminal's modes given back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>
#include <vector>

#include "console/cp437.h"
#include "mock_screen.h"
#include "support/scratch_tree.h"
#include "support/tmux_pane.h"

namespace {

// A cell as the terminal shows it: its character in UTF-8, its foreground
// as an ANSI colour with 8 added for bright (bold counts as bright, as on a
// terminal of 8 colours), its background as an ANSI colour; -1 for the
// terminal's default.
struct ShownCell {
  std::string glyph;
  int foreground = -1;
  int background = -1;
};

// The cells of a pane captured with its escape sequences. tmux sends an
// attribute only where it changes, so the rendition runs on from row to row.
std::vector<std::vector<ShownCell>> ShownCells(const std::vector<std::string>& rows) {
  std::vector<std::vector<ShownCell>> cells;
  int foreground = -1, background = -1;
  bool bold = false;
  for (const std::string& row : rows) {
    cells.emplace_back();
    for (std::size_t at = 0; at < row.size();) {
      if (row.compare(at, 2, "\x1b[") == 0) {
        const std::size_t end = row.find('m', at);
        std::istringstream params(row.substr(at + 2, end - at - 2));
        for (std::string param; std::getline(params, param, ';');) {
          const int n = param.empty() ? 0 : std::stoi(param);
          if (n == 0) foreground = background = -1, bold = false;
          else if (n == 1) bold = true;
          else if (n == 22) bold = false;
          else if (n >= 30 && n <= 37) foreground = n - 30;
          else if (n == 39) foreground = -1;
          else if (n >= 40 && n <= 47) background = n - 40;
          else if (n == 49) background = -1;
          else if (n >= 90 && n <= 97) foreground = n - 90 + 8;
        }
        at = end + 1;
        continue;
      }
      char32_t ch;
      const int length = crt::DecodeUtf8(row, at, ch);
      const int step = length > 0 ? length : 1;
      const bool brighten = bold && foreground >= 0 && foreground < 8;
      cells.back().push_back({row.substr(at, step), brighten ? foreground + 8 : foreground, background});
      at += step;
    }
  }
  return cells;
}

// The ANSI colour that shows a PC colour: red and blue change places.
int AnsiColour(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2) | (pc & 8); }

// Where the shown mock-up differs from the role map with the given colours;
// empty when it matches, characters and colours.
std::string MockDifference(const std::vector<std::string>& capture, const ColorValues& colors) {
  const auto cells = ShownCells(capture);
  for (int row = kMockFirstRow; row <= kMockLastRow; ++row) {
    if (static_cast<int>(cells.size()) < row) return "no row " + std::to_string(row);
    const std::vector<ShownCell>& shown = cells[row - 1];
    const std::string& text = kMockText[row - kMockFirstRow];
    std::size_t at = 0;
    for (int column = 1; column <= kMockColumns; ++column) {
      char32_t ch;
      const int length = crt::DecodeUtf8(text, at, ch);
      const std::string glyph = text.substr(at, length);
      at += length;
      const std::uint8_t attr = MockAttr(row, column, colors);
      const std::string where = "row " + std::to_string(row) + " column " + std::to_string(column);
      if (static_cast<int>(shown.size()) < column) return where + " missing";
      const ShownCell& cell = shown[column - 1];
      if (cell.glyph != glyph) return where + " shows " + cell.glyph + ", not " + glyph;
      if (cell.foreground != AnsiColour(attr & 0x0F) || cell.background != AnsiColour(attr >> 4))
        return where + " has colours " + std::to_string(cell.foreground) + "/" +
               std::to_string(cell.background) + " for attribute " + std::to_string(attr);
    }
  }
  return "";
}

TEST(ConfiguratorTerminal, TheMockUpShowsTheColoursAndTheClosingLinesStay) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  ScratchTree tree;
  tree.Write("c/MORVA/MORVA.EXE", "MZ");
  tree.Write("c/MORVA/MORVA.CFG", DosLines({"/E72"}));
  TmuxPane pane(kProgramEnvironment + " LANG=C.UTF-8 PS1='ready> ' bash --norc --noprofile", 80, 30);
  ASSERT_TRUE(pane.WaitForText("ready>"));
  const std::string before = tree.Path("modes-before").string();
  pane.SendLine("stty -g > " + TmuxPane::Quote(before) + "; clear");
  ASSERT_TRUE(pane.WaitFor([](const std::vector<std::string>& rows) {
    return !rows.empty() && rows[0].rfind("ready>", 0) == 0;
  }));
  pane.SendLine("cd " + TmuxPane::Quote(tree.Path("c/MORVA").string()) + " && MORVA_DRIVES=C=" +
                    TmuxPane::Quote(tree.Path("c").string()) + " " + MORVACFG);
  ASSERT_TRUE(pane.WaitForText("MORVACFG v4.0")) << pane.Screen();
  EXPECT_FALSE(pane.CursorShown());

  // Item 1 two steps up, item 2 one down, item 4 from 7 round to 0; the
  // terminal's Ctrl-C is a key like others, which the program passes over.
  pane.SendKeys("Right Right Down Left C-c Down Down Space");
  ColorValues colors = DefaultColors();
  colors[0] = 3;
  colors[1] = 14;
  colors[3] = 0;
  std::string difference;
  const bool shown = pane.WaitFor([&](const std::vector<std::string>&) {
    difference = MockDifference(pane.Rows(true), colors);
    return difference.empty();
  });
  EXPECT_TRUE(shown) << difference << "\n" << pane.Screen();

  pane.SendKeys("F10");
  ASSERT_TRUE(pane.WaitFor([](const std::vector<std::string>& rows) {
    return rows.size() > 3 && rows[3].rfind("ready>", 0) == 0;
  })) << pane.Screen();
  const std::vector<std::string> rows = pane.Rows();
  EXPECT_EQ(rows[0], "MORVA color configuration saved.  Changes to other MORVA characteristics");
  EXPECT_EQ(rows[1], "can be made with the MORVAIN installation/configuration program.");
  EXPECT_EQ(rows[2].rfind("Written: C:\\MORVA\\MORVA.CFG (", 0), 0u) << rows[2];
  EXPECT_TRUE(pane.CursorShown());
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.CFG").substr(0, 30), DosLines({"/E72", "/C0103", "/C0214", "/C0307"}));

  const std::string after = tree.Path("modes-after").string();
  pane.SendLine("stty -g > " + TmuxPane::Quote(after + ".part") + " && mv " + TmuxPane::Quote(after + ".part") +
                    " " + TmuxPane::Quote(after));
  ASSERT_TRUE(pane.WaitFor([&](const std::vector<std::string>&) { return tree.Exists("modes-after"); }));
  EXPECT_EQ(tree.Read("modes-after"), tree.Read("modes-before"));
}

}  // namespace

namespace {

// A pane whose shell has cleared the terminal and printed a line of its
// own, with morvacfg's drives set up; tmux passes Esc on at once.
class ConfiguratorPane {
 public:
  explicit ConfiguratorPane(int columns = 80, int rows = 30)
      : pane(kProgramEnvironment + " LANG=C.UTF-8 PS1='ready> ' bash --norc --noprofile", columns, rows) {
    tree.Write("c/MORVA/MORVA.EXE", "MZ");
    tree.Write("c/MORVA/MORVA.CFG", DosLines({"/E72"}));
    ready = pane.WaitForText("ready>");
    pane.SendLine("clear; echo earlier line; cd " + TmuxPane::Quote(tree.Path("c/MORVA").string()));
    // A command typed before the shell's prompt is back would be echoed
    // among these lines, so wait for the prompt under the cleared screen.
    ready = ready && pane.WaitFor([](const std::vector<std::string>& rows) {
              return rows.size() > 1 && rows[0] == "earlier line" && rows[1].rfind("ready>", 0) == 0;
            });
  }
  // Starts morvacfg in C:\MORVA, or with MORVA_PATH naming nothing in C:\;
  // environment adds variables.
  void Start(bool withEditor = true, const std::string& environment = "") {
    const std::string drives = "MORVA_DRIVES=C=" + TmuxPane::Quote(tree.Path("c").string());
    pane.SendLine((withEditor ? "" : "cd .. && ") + drives + " " + environment + " " + MORVACFG + "; echo EXIT=$?");
  }
  bool Shows(const std::string& text) { return pane.WaitForText(text); }

  ScratchTree tree;
  TmuxPane pane;
  bool ready = false;
};

TEST(ConfiguratorTerminal, ModifiedKeysAndAltWithAKeyChangeNothing) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  ConfiguratorPane run;
  ASSERT_TRUE(run.ready);
  run.Start();
  ASSERT_TRUE(run.Shows("MORVACFG v4.0")) << run.pane.Screen();
  const std::vector<std::string> before = run.pane.Rows(true);
  // Ctrl-F10, Alt-F10, Shift-F5, Ctrl-Right, Ctrl-Up, Alt-Enter, Alt-Backspace.
  run.pane.SendKeys("C-F10 M-F10 S-F5 C-Right C-Up M-Enter M-BSpace");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(run.pane.Rows(true), before) << run.pane.Screen();
  EXPECT_EQ(run.tree.Read("c/MORVA/MORVA.CFG"), DosLines({"/E72"}));
  // The run goes on, and Esc still leaves without saving.
  run.pane.SendKeys("Escape");
  ASSERT_TRUE(run.Shows("EXIT=12")) << run.pane.Screen();
  EXPECT_EQ(run.tree.Read("c/MORVA/MORVA.CFG"), DosLines({"/E72"}));
}

TEST(ConfiguratorTerminal, NotFoundKeepsTheEarlierLines) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  ConfiguratorPane run;
  ASSERT_TRUE(run.ready);
  run.Start(false);
  ASSERT_TRUE(run.Shows("EXIT=1")) << run.pane.Screen();
  const std::vector<std::string> rows = run.pane.Rows();
  const auto message = std::find(rows.begin(), rows.end(), "MORVA.EXE not found.  Color Configuration aborted.");
  ASSERT_NE(message, rows.end()) << run.pane.Screen();
  EXPECT_EQ(*(message - 1), "");
  EXPECT_NE(std::find(rows.begin(), message, "earlier line"), message) << run.pane.Screen();
}

TEST(ConfiguratorTerminal, AfterTheEndNoRowCarriesColour) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  ConfiguratorPane run;
  ASSERT_TRUE(run.ready);
  run.Start();
  ASSERT_TRUE(run.Shows("MORVACFG v4.0")) << run.pane.Screen();
  run.pane.SendKeys("Escape");
  ASSERT_TRUE(run.Shows("EXIT=12")) << run.pane.Screen();
  const auto cells = ShownCells(run.pane.Rows(true));
  for (std::size_t row = 0; row < cells.size(); ++row)
    for (std::size_t column = 0; column < cells[row].size(); ++column)
      EXPECT_TRUE(cells[row][column].foreground == -1 && cells[row][column].background == -1)
          << "row " << row + 1 << " column " << column + 1 << "\n" << run.pane.Screen();
}

}  // namespace

namespace {

TEST(ConfiguratorTerminal, CtrlZSuspendsAndFgRedraws) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  ConfiguratorPane run;
  ASSERT_TRUE(run.ready);
  run.pane.SendLine("set -m");
  run.Start();
  ASSERT_TRUE(run.Shows("MORVACFG v4.0")) << run.pane.Screen();
  run.pane.SendKeys("C-z");
  ASSERT_TRUE(run.Shows("Stopped")) << run.pane.Screen();
  // The shell's lines come below the screen's last used row, not over it.
  const std::vector<std::string> stopped = run.pane.Rows();
  for (int row = 0; row < 15 && row < static_cast<int>(stopped.size()); ++row)
    EXPECT_EQ(stopped[row].find("Stopped"), std::string::npos) << run.pane.Screen();
  run.pane.SendLine("clear; fg");
  ASSERT_TRUE(run.Shows("MORVACFG v4.0")) << run.pane.Screen();
  run.pane.SendKeys("Escape");
  EXPECT_TRUE(run.Shows("Escaped - user abort.  Configuration not saved.")) << run.pane.Screen();
}

TEST(ConfiguratorTerminal, AfterSigtermTheShellsLinesAreBelowTheScreen) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  ConfiguratorPane run;
  ASSERT_TRUE(run.ready);
  run.Start();
  ASSERT_TRUE(run.Shows("MORVACFG v4.0")) << run.pane.Screen();
  const pid_t program = run.pane.ProgramPid();
  ASSERT_GT(program, 0);
  kill(program, SIGTERM);
  ASSERT_TRUE(run.Shows("EXIT=143")) << run.pane.Screen();
  const std::vector<std::string> rows = run.pane.Rows();
  // The key-help line on row 15 is the screen's last used row.
  ASSERT_GT(rows.size(), 15u);
  EXPECT_NE(rows[14].find("F10"), std::string::npos) << run.pane.Screen();
  for (int row = 0; row < 15; ++row) EXPECT_EQ(rows[row].find("EXIT="), std::string::npos) << run.pane.Screen();
}

}  // namespace

namespace {

// Output into tee (a log) while the keys come from the terminal: the screen
// is drawn on the terminal and answers the keys typed there; the log gets
// the final screen as text, as a headless run prints it, and nothing of
// the drawing.
TEST(ConfiguratorTerminal, OutputIntoTeeDrawsOnTheTerminalAndLogsTheFinalScreen) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  ConfiguratorPane run;
  ASSERT_TRUE(run.ready);
  const std::string log = run.tree.Path("log").string();
  run.pane.SendLine("MORVA_DRIVES=C=" + TmuxPane::Quote(run.tree.Path("c").string()) + " " + MORVACFG +
                    " | tee " + TmuxPane::Quote(log) + "; echo EXIT=${PIPESTATUS[0]}");
  ASSERT_TRUE(run.Shows("MORVACFG v4.0")) << run.pane.Screen();
  run.pane.SendKeys("Right F10");
  ASSERT_TRUE(run.Shows("EXIT=0")) << run.pane.Screen();
  EXPECT_EQ(run.tree.Read("c/MORVA/MORVA.CFG").substr(0, 14), DosLines({"/E72", "/C0102"}));

  const std::string text = run.tree.Read("log");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25) << text;
  EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
  EXPECT_EQ(text.rfind("MORVA color configuration saved.  Changes to other MORVA characteristics\n"
                       "can be made with the MORVAIN installation/configuration program.\n"
                       "Written: C:\\MORVA\\MORVA.CFG (",
                       0),
            0u)
      << text;
}

}  // namespace

namespace {

// Whether the 24 rows of a terminal one row short are the first 24 of the
// 80x25 screen, colours included.
bool ShowsTheFirst24Rows(TmuxPane& full, TmuxPane& oneShort) {
  const std::vector<std::string> all = full.Rows(true), shown = oneShort.Rows(true);
  return all.size() == 25 && shown.size() == 24 && std::equal(shown.begin(), shown.end(), all.begin());
}

TEST(ConfiguratorTerminal, ASaveOn80x24ShowsThe80x25ScreenButItsRow25) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  ConfiguratorPane full(80, 25), oneShort(80, 24);
  ASSERT_TRUE(full.ready && oneShort.ready);
  full.Start();
  oneShort.Start();
  ASSERT_TRUE(full.Shows("MORVACFG v4.0")) << full.pane.Screen();
  ASSERT_TRUE(oneShort.Shows("MORVACFG v4.0")) << oneShort.pane.Screen();
  for (const char* key : {"Right", "Down", "Right", "Right", "Down", "Left"}) {
    ASSERT_TRUE(oneShort.pane.WaitFor([&](const auto&) { return ShowsTheFirst24Rows(full.pane, oneShort.pane); }))
        << key << "\n" << full.pane.Screen() << oneShort.pane.Screen();
    full.pane.SendKeys(key);
    oneShort.pane.SendKeys(key);
  }
  ASSERT_TRUE(oneShort.pane.WaitFor([&](const auto&) { return ShowsTheFirst24Rows(full.pane, oneShort.pane); }))
      << full.pane.Screen() << oneShort.pane.Screen();
  full.pane.SendKeys("F10");
  oneShort.pane.SendKeys("F10");
  ASSERT_TRUE(full.Shows("EXIT=0")) << full.pane.Screen();
  ASSERT_TRUE(oneShort.Shows("EXIT=0")) << oneShort.pane.Screen();
  EXPECT_EQ(oneShort.tree.Read("c/MORVA/MORVA.CFG").substr(0, 22), DosLines({"/E72", "/C0102", "/C0201"}));
  EXPECT_EQ(oneShort.tree.Read("c/MORVA/MORVA.CFG"), full.tree.Read("c/MORVA/MORVA.CFG"));
}

TEST(ConfiguratorTerminal, EscLeavesOnATerminalTooSmall) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  ConfiguratorPane run(60, 20);
  ASSERT_TRUE(run.ready);
  run.Start();
  ASSERT_TRUE(run.Shows("Please make this terminal at least 80x24 (it is now 60x20).")) << run.pane.Screen();
  ASSERT_TRUE(run.Shows("Press Esc to leave without saving.")) << run.pane.Screen();
  // Other keys change nothing: F10 would save.
  run.pane.SendKeys("Right F10");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  run.pane.SendKeys("Escape");
  ASSERT_TRUE(run.Shows("EXIT=12")) << run.pane.Screen();
  EXPECT_TRUE(run.Shows("Escaped - user abort.  Configuration not saved.")) << run.pane.Screen();
  EXPECT_EQ(run.tree.Read("c/MORVA/MORVA.CFG"), DosLines({"/E72"}));
}

// Esc pressed twice in quick succession is two Escs: the first leaves.
TEST(ConfiguratorTerminal, TwoQuickEscsLeave) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  ConfiguratorPane run;
  ASSERT_TRUE(run.ready);
  run.Start();
  ASSERT_TRUE(run.Shows("MORVACFG v4.0")) << run.pane.Screen();
  run.pane.SendKeys("Escape Escape");
  ASSERT_TRUE(run.Shows("EXIT=12")) << run.pane.Screen();
}

// A screen that starts in monochrome, where colours cannot be chosen, is
// told on the screen as the DOS program told it; standard error names what
// chose monochrome and what gives colours.
TEST(ConfiguratorTerminal, MonochromeNamesWhatChoseIt) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  for (const auto& [environment, cause] :
       {std::pair<std::string, std::string>{"NO_COLOR=1", "because NO_COLOR is set;"},
        {"TERM=vt100", "because the terminal (TERM=vt100) shows no colours;"}}) {
    SCOPED_TRACE(environment);
    ConfiguratorPane run(160, 30);
    ASSERT_TRUE(run.ready);
    run.Start(true, environment);
    ASSERT_TRUE(run.Shows("EXIT=1")) << run.pane.Screen();
    EXPECT_TRUE(run.Shows("Your system is in Mono mode.  Color video required.")) << run.pane.Screen();
    EXPECT_TRUE(run.Shows("morvacfg: the screen started in monochrome " + cause +
                          " set MORVA_VIDEO_MODE=3 to start it in colour"))
        << run.pane.Screen();
  }
}

}  // namespace
