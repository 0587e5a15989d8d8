// The sample script under tmux: the program in a real terminal, from the
// colour frame to the final screen and back to the shell prompt.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/scratch_tree.h"
#include "support/tmux_pane.h"
#include "support/tree_state.h"

namespace {

using namespace std::chrono_literals;

const std::string kSampleScript = std::string(MORVA_SOURCE_DIR) + "/examples/run-sample";

// A shell that runs the sample world in the pane: none of the variables a
// test run may have set, a fixed machine and date, the program of this
// build, the world in a directory of the test's own, and a prompt to wait for.
std::string SampleShell(const std::string& world) {
  const std::string program = std::string(MORVA_BINARY_DIR) + "/src/installer/morvain";
  return kProgramEnvironment + " MORVAIN=" + TmuxPane::Quote(program) + " MORVA_SAMPLE_DIR=" +
         TmuxPane::Quote(world) + " PS1='ready> ' bash --norc --noprofile";
}

// Whether a row below the first begins with the shell's prompt.
bool PromptBelowTheTop(const std::vector<std::string>& rows) {
  for (std::size_t row = 1; row < rows.size(); ++row)
    if (rows[row].rfind("ready>", 0) == 0) return true;
  return false;
}

// Answers every question by Enter, one at a time, each after the screen has
// taken the previous answer, so no key is left for the shell, until the
// final screen shows the text; then waits for run-sample's closing words and
// the shell's prompt below them.
testing::AssertionResult AnswerWithEnterToTheEnd(TmuxPane& tmux, const std::string& finalText) {
  for (int answers = 0; answers < 80; ++answers) {
    const std::vector<std::string> before = tmux.Rows();
    if (tmux.Screen().find(finalText) != std::string::npos) break;
    tmux.SendKeys("Enter");
    tmux.WaitFor([&](const auto& rows) { return rows != before; }, 5000ms);
  }
  if (tmux.WaitForText("The sample world is in") && tmux.WaitFor(PromptBelowTheTop))
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << tmux.Screen();
}

TEST(Terminal, SampleConfigurationRunsToItsFinalScreen) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  ScratchTree tree;
  const std::string world = tree.Path("world").string();
  TmuxPane tmux(SampleShell(world), 80, 30);
  ASSERT_TRUE(tmux.WaitForText("ready>"));
  tmux.SendLine("stty -g >" + TmuxPane::Quote(tree.Path("modes-before").string()) + "; clear");
  ASSERT_TRUE(tmux.WaitFor([](const auto& rows) { return !rows.empty() && rows[0].rfind("ready>", 0) == 0; }));
  tmux.SendLine(TmuxPane::Quote(kSampleScript));
  ASSERT_TRUE(tmux.WaitForText("Installation or Configuration? [I/c]")) << tmux.Screen();

  // The frame is in colour: the title row on a blue background.
  const std::string title = tmux.Rows(true).at(0);
  EXPECT_NE(title.find(" MORVAIN v4.03 MORVA Installation/Configuration"), std::string::npos);
  EXPECT_TRUE(title.find("44m") != std::string::npos || title.find(";44") != std::string::npos ||
              title.find("48;5;4m") != std::string::npos)
      << title;

  tmux.SendLine("c");
  ASSERT_TRUE(AnswerWithEnterToTheEnd(tmux, "configuration completed"));

  const std::vector<std::string> rows = tmux.Rows();
  ASSERT_GE(rows.size(), 16u);
  EXPECT_EQ(rows[0], " MORVA v4.03 configuration completed 03/14/92.");
  EXPECT_EQ(rows[1], " MORVA Directory: A:\\");
  EXPECT_EQ(rows[2].substr(0, 28), " AutoLISP use : R10+Ext/386 ");
  EXPECT_EQ(rows[12].substr(0, 28), " Mouse        : Enabled     ");
  // The shell takes over on row 14, where the program left its cursor at the
  // start of an empty row below the summary.
  EXPECT_EQ(rows[13], "The sample world is in " + world + ":") << tmux.Screen();

  tmux.SendLine("stty -g >" + TmuxPane::Quote(tree.Path("modes-after").string()));
  ASSERT_TRUE(tmux.WaitFor([&](const auto&) { return tree.Exists("modes-after"); }));
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(tree.Read("modes-after"), tree.Read("modes-before"));
}

TEST(Terminal, SampleInstallationAnsweredByHand) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  ScratchTree tree;
  const std::string world = tree.Path("world").string();
  TmuxPane tmux(SampleShell(world), 80, 30);
  ASSERT_TRUE(tmux.WaitForText("ready>"));
  tmux.SendLine("clear; " + TmuxPane::Quote(kSampleScript));

  // An Installation into a new C:\MORVA, each answer typed when its
  // question stands on the screen; Enter keeps every other offer, AutoCAD's
  // two files included.
  const std::pair<const char*, const char*> answers[] = {
      {"Installation or Configuration? [I/c]", ""},
      {"Enter 1 or 2:", ""},
      {"MORVA Directory:", "c:\\morva"},
      {"Retry, Quit or Create it? [R/q/c]", "c"},
  };
  for (const auto& [question, answer] : answers) {
    ASSERT_TRUE(tmux.WaitForText(question)) << tmux.Screen();
    tmux.SendLine(answer);
  }
  ASSERT_TRUE(tmux.WaitForText("MORVA INSTALLATION TO C:\\MORVA")) << tmux.Screen();
  ASSERT_TRUE(AnswerWithEnterToTheEnd(tmux, "installation completed"));

  const std::vector<std::string> rows = tmux.Rows();
  ASSERT_GE(rows.size(), 16u);
  EXPECT_EQ(rows[0], " MORVA v4.03 installation completed 03/14/92.");
  EXPECT_EQ(rows[1], " MORVA Directory: C:\\MORVA");
  EXPECT_EQ(rows[11].substr(31), " ACAD.PGP     : Add MORVA");
  EXPECT_EQ(rows[12].substr(31), " ACAD.LSP     : Add & Modify");
  EXPECT_EQ(rows[13], "The sample world is in " + world + ":") << tmux.Screen();

  // AutoCAD's files end with the command lines and the block; their backups
  // hold the sample's files.
  const std::string sample = std::string(MORVA_SOURCE_DIR) + "/examples/drive-c/ACAD/";
  EXPECT_EQ(tree.Read("world/drive-c/ACAD/ACAD.PGP"),
            ScratchTree::ReadHost(sample + "ACAD.PGP") +
                "MORVA!,C:\\MORVA\\MORVA /A,300000,,0\r\nMORVAX,C:\\MORVA\\MORVA /X,300000,,4\r\n");
  const std::string lsp = tree.Read("world/drive-c/ACAD/ACAD.LSP");
  EXPECT_NE(lsp.find("\r\n(SETQ MORVAL \"C:/MORVA/\") ;"), std::string::npos) << lsp;
  EXPECT_EQ(lsp.substr(lsp.size() - 40), ";MORVA Version 4.03 Installation ends.\r\n");
  EXPECT_EQ(tree.Read("world/drive-c/ACAD/ACAD_PGP.OLD"), ScratchTree::ReadHost(sample + "ACAD.PGP"));
  EXPECT_EQ(tree.Read("world/drive-c/ACAD/ACAD_LSP.OLD"), ScratchTree::ReadHost(sample + "ACAD.LSP"));
}

// The installer alone in the terminal, started in a host folder of the
// tree, with the drives given; its exit code follows below the screen.
std::string InstallerShell(const ScratchTree& tree, const std::string& startDir,
                           const std::string& drives) {
  const std::string program = std::string(MORVA_BINARY_DIR) + "/src/installer/morvain";
  return "cd " + TmuxPane::Quote(tree.Path(startDir).string()) + " && " + kProgramEnvironment +
         " MORVA_DRIVES=" + TmuxPane::Quote(drives) + " " + TmuxPane::Quote(program) + "; echo EXIT=$?; sleep 60";
}

// The sample world below a folder of the tree: the distribution as A:, the
// sample drive C:; gives the drives.
std::string SampleWorldIn(ScratchTree& tree, const std::string& folder) {
  const fs::path examples = fs::path(MORVA_SOURCE_DIR) / "examples";
  fs::copy(examples / "distribution", tree.Dir(folder + "/a"), fs::copy_options::recursive);
  fs::copy(examples / "drive-c", tree.Dir(folder + "/c"), fs::copy_options::recursive);
  return "A=" + tree.Path(folder + "/a").string() + ",floppy1440;C=" + tree.Path(folder + "/c").string();
}

// Whether the 24 rows of a terminal one row short are the first 24 of the
// 80x25 screen.
bool ShowsTheFirst24Rows(TmuxPane& full, TmuxPane& oneShort) {
  const std::vector<std::string> all = full.Rows(true), shown = oneShort.Rows(true);
  return all.size() == 25 && shown.size() == 24 && std::equal(shown.begin(), shown.end(), all.begin());
}

TEST(Terminal, AnInstallationOn80x24ShowsThe80x25ScreenButItsRow25) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  // The same Installation typed into a terminal of 80x25 and one of 80x24:
  // at every step the shorter shows rows 1 to 24 of the other, colours
  // included, the question and the cursor among them; row 25 is never used.
  ScratchTree tree;
  TmuxPane full(InstallerShell(tree, "full/a", SampleWorldIn(tree, "full")), 80, 25);
  TmuxPane oneShort(InstallerShell(tree, "short/a", SampleWorldIn(tree, "short")), 80, 24);
  const std::pair<const char*, const char*> answers[] = {
      {"Installation or Configuration? [I/c]", "i"},
      {"Enter 1 or 2:", ""},
      {"MORVA Directory:", "C:\\MORVA"},
      {"Retry, Quit or Create it? [R/q/c]", "c"},
  };
  for (const auto& [question, answer] : answers) {
    ASSERT_TRUE(full.WaitForText(question)) << full.Screen();
    ASSERT_TRUE(oneShort.WaitForText(question)) << oneShort.Screen();
    ASSERT_TRUE(oneShort.WaitFor([&](const auto&) { return ShowsTheFirst24Rows(full, oneShort); }))
        << question << "\n" << full.Screen() << oneShort.Screen();
    full.SendLine(answer);
    oneShort.SendLine(answer);
  }
  // Enter to every other question, each when both terminals show the same
  // screen and the cursor on the same row.
  for (int answers = 0; answers < 80 && full.Screen().find("installation completed") == std::string::npos;
       ++answers) {
    ASSERT_TRUE(oneShort.WaitFor([&](const auto&) {
      return ShowsTheFirst24Rows(full, oneShort) && full.CursorRow() == oneShort.CursorRow();
    })) << full.Screen() << oneShort.Screen();
    const std::vector<std::string> before = full.Rows();
    full.SendKeys("Enter");
    oneShort.SendKeys("Enter");
    full.WaitFor([&](const auto& rows) { return rows != before; }, 5000ms);
  }
  ASSERT_TRUE(full.WaitForText("EXIT=0")) << full.Screen();
  ASSERT_TRUE(oneShort.WaitForText("EXIT=0")) << oneShort.Screen();
  const std::vector<std::string> rows = oneShort.Rows();
  EXPECT_EQ(rows[0], " MORVA v4.03 installation completed 03/14/92.");
  EXPECT_EQ(rows[11].substr(31), " ACAD.PGP     : Add MORVA");
  EXPECT_EQ(tree.Read("short/c/ACAD/ACAD.PGP"), tree.Read("full/c/ACAD/ACAD.PGP"));
  EXPECT_EQ(tree.Read("short/c/MORVA/MORVA.CFG"), tree.Read("full/c/MORVA/MORVA.CFG"));
}

TEST(Terminal, CtrlCEndsTheInstallerOnATerminalTooSmall) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  // At 60x20 the message names the size needed and the way out, broken
  // between words; other keys answer nothing, Ctrl-C ends the run as at
  // full size.
  ScratchTree tree;
  TmuxPane tmux(InstallerShell(tree, "world/a", SampleWorldIn(tree, "world")), 60, 20);
  ASSERT_TRUE(tmux.WaitForText("Please make this terminal at least 80x24 (it is now 60x20).")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitForText("Press Ctrl-C to end the installation.")) << tmux.Screen();
  tmux.SendKeys("c Enter");
  std::this_thread::sleep_for(300ms);
  // Grown, it shows the first question still unanswered.
  tmux.Resize(80, 24);
  ASSERT_TRUE(tmux.WaitForText("Installation or Configuration? [I/c]")) << tmux.Screen();
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(tmux.Screen().find("Enter 1 or 2:"), std::string::npos) << tmux.Screen();
  tmux.Resize(60, 20);
  ASSERT_TRUE(tmux.WaitForText("(it is now 60x20)")) << tmux.Screen();
  tmux.SendKeys("C-c");
  ASSERT_TRUE(tmux.WaitForText("EXIT=5")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitForText("MORVA installation aborted.")) << tmux.Screen();
}

TEST(Terminal, TheSearchShowsEachDirectoryItEntersWhileItWalks) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  // A drive large enough for the walk to take a while: the row that names
  // the directory being entered must change on the terminal during it. The
  // tree lives in memory where it can: disks take long to delete 80,000
  // directories.
  ScratchTree tree(fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path());
  tree.Dir("a");
  for (int top = 0; top < 80; ++top) {
    for (int sub = 0; sub < 1000; ++sub) {
      tree.Dir("c/DIR" + std::to_string(top) + "/SUB" + std::to_string(sub));
    }
  }
  TmuxPane tmux(InstallerShell(tree, "a", "A=" + tree.Path("a").string() + ",floppy1440;C=" +
                                             tree.Path("c").string()),
                80, 30);
  ASSERT_TRUE(tmux.WaitForText("Installation or Configuration? [I/c]")) << tmux.Screen();
  const fs::path sent = tree.Path("sent");
  tmux.RecordOutput(sent.string());
  tmux.SendLine("c");
  ASSERT_TRUE(tmux.WaitForText("Enter 1 or 2:")) << tmux.Screen();
  std::this_thread::sleep_for(200ms);

  // Between the first drawing of the search and the next question, the
  // terminal is sent row 4 again and again: every update of the screen
  // begins a row's changes by putting the terminal's cursor there.
  const std::string bytes = ScratchTree::ReadHost(sent);
  const std::size_t start = bytes.find("Searching hard drives");
  const std::size_t end = bytes.find("Please pick the system type");
  ASSERT_NE(start, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  int rowFourUpdates = 0;
  for (std::size_t at = bytes.find("\x1b[4;", start); at < end; at = bytes.find("\x1b[4;", at + 1))
    ++rowFourUpdates;
  EXPECT_GE(rowFourUpdates, 3);
  tmux.SendKeys("C-c");
  EXPECT_TRUE(tmux.WaitForText("MORVA installation aborted.")) << tmux.Screen();
}

TEST(Terminal, TheDictionaryDisketteTakesTheDistributionsPlace) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  // The distribution diskette in A: has no MORVA.DIC. When the installer
  // asks for the dictionary's diskette, the user changes diskettes and
  // accepts the offered A:\; the dictionary and its two programs come from
  // the new diskette.
  ScratchTree tree;
  const std::vector<std::string> distribution = {
      "MORVA.EXE",  "MORVA.OVR",  "MORVAIN.EXE", "MORVACFG.EXE", "MORVA.LSP",  "MORVA40X.LSP",
      "ZNPC40.LSP", "ZNPE40.LSP", "ZNPJ40.LSP",  "ZNPM40.LSP",   "ZNPP40.LSP", "ZNPR40.LSP"};
  for (const std::string& name : distribution) tree.Write("a/" + name, name + "\r\n");
  tree.Dir("c");
  TmuxPane tmux(InstallerShell(tree, "a", "A=" + tree.Path("a").string() + ",floppy1440;C=" +
                                             tree.Path("c").string()),
                80, 30);
  ASSERT_TRUE(tmux.WaitForText("Installation or Configuration? [I/c]")) << tmux.Screen();
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitForText("Enter 1 or 2:")) << tmux.Screen();
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitForText("MORVA Directory:")) << tmux.Screen();
  tmux.SendLine("C:\\MORVA");
  ASSERT_TRUE(tmux.WaitForText("Retry, Quit or Create it?")) << tmux.Screen();
  tmux.SendLine("c");
  ASSERT_TRUE(tmux.WaitForText("Insert the diskette containing the MORVA dictionary file")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitForText("MORVA.DIC Directory: A:\\")) << tmux.Screen();

  for (const std::string& name : distribution) fs::remove(tree.Path("a/" + name));
  for (const char* name : {"MORVA.DIC", "VERBIST.EXE", "MORVADOC.EXE"})
    tree.Write(std::string("a/") + name, std::string("dictionary diskette's ") + name);
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitForText(" MORVADOC.EXE")) << tmux.Screen();
  const std::vector<std::string> rows = tmux.Rows();
  ASSERT_GE(rows.size(), 22u);
  EXPECT_EQ(rows[20].substr(66), " MORVA.DIC");
  EXPECT_EQ(rows[21].substr(66), " MORVADOC.EXE");
  for (const char* name : {"MORVA.DIC", "VERBIST.EXE", "MORVADOC.EXE"})
    EXPECT_EQ(tree.Read(std::string("c/MORVA/") + name), std::string("dictionary diskette's ") + name);
  tmux.SendKeys("C-c");
  EXPECT_TRUE(tmux.WaitForText("MORVA installation aborted.")) << tmux.Screen();
}

// Output into a pipe while the keys come from the terminal: the program
// draws on the terminal, as it does with nothing redirected, reads the keys
// typed there, stops with its pipeline at Ctrl-Z, and gives the terminal
// its modes back when stopped and at the end.
TEST(Terminal, OutputIntoAPipeStillDrawsOnTheTerminal) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  ScratchTree tree;
  tree.Dir("a");
  tree.Dir("c");
  const std::string program = std::string(MORVA_BINARY_DIR) + "/src/installer/morvain";
  TmuxPane tmux(kProgramEnvironment + " PS1='ready> ' bash --norc --noprofile", 80, 30);
  ASSERT_TRUE(tmux.WaitForText("ready>"));
  // With pipefail the pipeline's status is the program's exit code.
  tmux.SendLine("set -o pipefail; stty -g >" + TmuxPane::Quote(tree.Path("modes-before").string()) + "; clear");
  ASSERT_TRUE(tmux.WaitFor([](const auto& rows) { return !rows.empty() && rows[0].rfind("ready>", 0) == 0; }));
  tmux.SendLine("cd " + TmuxPane::Quote(tree.Path("a").string()) + " && MORVA_DRIVES=" +
                TmuxPane::Quote("A=" + tree.Path("a").string() + ",floppy1440;C=" + tree.Path("c").string()) +
                " " + TmuxPane::Quote(program) + " | cat");
  ASSERT_TRUE(tmux.WaitForText("Installation or Configuration? [I/c]")) << tmux.Screen();
  const std::string title = tmux.Rows(true).at(0);
  EXPECT_NE(title.find(" MORVAIN v4.03 MORVA Installation/Configuration"), std::string::npos) << title;
  EXPECT_TRUE(title.find("44m") != std::string::npos || title.find(";44") != std::string::npos ||
              title.find("48;5;4m") != std::string::npos)
      << title;

  // The shell gets the terminal back only when the whole pipeline stops.
  tmux.SendKeys("C-z");
  ASSERT_TRUE(tmux.WaitForText("Stopped")) << tmux.Screen();
  tmux.SendLine("stty -g >" + TmuxPane::Quote(tree.Path("modes-stopped").string()) + "; fg; echo EXIT=$?");
  ASSERT_TRUE(tmux.WaitFor([](const auto& rows) {
    for (const std::string& row : rows)
      if (row.find("Stopped") != std::string::npos) return false;
    return !rows.empty() && rows[0].find(" MORVAIN v4.03") == 0;
  })) << tmux.Screen();
  EXPECT_EQ(tree.Read("modes-stopped"), tree.Read("modes-before"));

  tmux.SendLine("c");
  ASSERT_TRUE(tmux.WaitForText("Enter 1 or 2:")) << tmux.Screen();
  tmux.SendKeys("C-c");
  ASSERT_TRUE(tmux.WaitForText("EXIT=5")) << tmux.Screen();

  tmux.SendLine("stty -g >" + TmuxPane::Quote(tree.Path("modes-after").string()));
  ASSERT_TRUE(tmux.WaitFor([&](const auto&) { return tree.Exists("modes-after"); }));
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(tree.Read("modes-after"), tree.Read("modes-before"));
}

// Keys fed through a pipe a few at a time, with pauses, cut inside named
// keys and screen checks: each is read when a key is wanted, and one that
// has not come yet is waited for. The Installation ends as the same one
// from the key file does, every file alike, dates included (the clock
// stands still).
TEST(Terminal, KeysFromASlowPipeAreWaitedForAndInstallAsTheKeyFileDoes) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  ScratchTree tree;
  const std::string pipedDrives = SampleWorldIn(tree, "piped");
  const std::string filedDrives = SampleWorldIn(tree, "filed");
  SetAllTimes(tree.Path("piped"), 700000000);
  SetAllTimes(tree.Path("filed"), 700000000);
  const fs::path keyFile = fs::path(MORVA_SOURCE_DIR) / "examples" / "install-into-c-morva.keys";
  const std::string script = ScratchTree::ReadHost(keyFile);
  // The sample key file's machine can set the keyboard's rate.
  const std::string environment = "env -u MORVA_BIOS MORVA_TODAY=1992-03-14T10:02:12 ";
  std::string pieces;
  for (std::size_t at = 0, piece = 0; at < script.size(); at += 37, ++piece) {
    const std::string name = "piece" + std::to_string(piece);
    tree.Write(name, script.substr(at, 37));
    pieces += "cat " + TmuxPane::Quote(tree.Path(name).string()) + "; sleep 0.2; ";
  }
  const std::string program = std::string(MORVA_BINARY_DIR) + "/src/installer/morvain";
  TmuxPane tmux("cd " + TmuxPane::Quote(tree.Path("piped/a").string()) + " && (" + pieces + ") | " +
                    kProgramEnvironment + " MORVA_DRIVES=" + TmuxPane::Quote(pipedDrives) + " " + environment +
                    TmuxPane::Quote(program) + "; echo EXIT=$?; sleep 60",
                80, 30);
  ASSERT_TRUE(tmux.WaitForText("EXIT=0")) << tmux.Screen();
  EXPECT_EQ(tmux.Rows()[0], " MORVA v4.03 installation completed 03/14/92.");

  TmuxPane filed("cd " + TmuxPane::Quote(tree.Path("filed/a").string()) + " && " + kProgramEnvironment +
                     " MORVA_SCREEN=headless MORVA_KEYS_FILE=" + TmuxPane::Quote(keyFile.string()) +
                     " MORVA_DRIVES=" + TmuxPane::Quote(filedDrives) + " " + environment + TmuxPane::Quote(program) +
                     " >/dev/null; echo EXIT=$?; sleep 60",
                 80, 30);
  ASSERT_TRUE(filed.WaitForText("EXIT=0")) << filed.Screen();
  EXPECT_TRUE(SameTree(StateBelow(tree.Path("filed")), StateBelow(tree.Path("piped"))));
}

// A standard input of /dev/null, or none, is no key script: the keys come
// from the terminal, and no "key script ended" stops the run.
TEST(Terminal, WithoutAScriptOnStandardInputTheKeysComeFromTheTerminal) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  for (const char* input : {"</dev/null", "<&-"}) {
    SCOPED_TRACE(input);
    ScratchTree tree;
    const std::string drives = SampleWorldIn(tree, "world");
    const std::string program = std::string(MORVA_BINARY_DIR) + "/src/installer/morvain";
    TmuxPane tmux("cd " + TmuxPane::Quote(tree.Path("world/a").string()) + " && " + kProgramEnvironment +
                      " MORVA_DRIVES=" + TmuxPane::Quote(drives) + " " + TmuxPane::Quote(program) + " " + input +
                      "; echo EXIT=$?; sleep 60",
                  80, 30);
    ASSERT_TRUE(tmux.WaitForText("Installation or Configuration? [I/c]")) << tmux.Screen();
    tmux.SendLine("c");
    ASSERT_TRUE(tmux.WaitForText("Enter 1 or 2:")) << tmux.Screen();
    tmux.SendKeys("C-c");
    ASSERT_TRUE(tmux.WaitForText("EXIT=5")) << tmux.Screen();
    EXPECT_EQ(tmux.Screen().find("key script"), std::string::npos) << tmux.Screen();
  }
}

}  // namespace
