// The sample script under tmux: the program in a real terminal, from the
// colour frame to the final screen and back to the shell prompt.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/command_output.h"
#include "support/scratch_tree.h"

namespace {

using namespace std::chrono_literals;

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A tmux server of its own, so the test never touches the user's sessions;
// it is killed however the test ends.
class TmuxSession {
 public:
  TmuxSession() : socket_("morva-test-" + std::to_string(getpid())) {}
  ~TmuxSession() { std::system(Tmux("kill-server") .append(" 2>/dev/null").c_str()); }

  bool Start(const std::string& shellCommand) {
    return std::system(Tmux("new-session -d -x 80 -y 30 -s main " + Quoted(shellCommand)).c_str()) ==
           0;
  }
  void SendLine(const std::string& text) {
    std::system(Tmux("send-keys -t main -l " + Quoted(text)).c_str());
    SendKey("Enter");
  }
  void SendKey(const std::string& key) { std::system(Tmux("send-keys -t main " + key).c_str()); }
  // Appends every byte the program sends to the terminal from now on to a
  // file.
  void RecordOutput(const std::string& path) {
    std::system(Tmux("pipe-pane -t main -o " + Quoted("cat >> " + Quoted(path))).c_str());
  }

  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    std::istringstream in(CommandOutput(Tmux("capture-pane -p -t main")));
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    return rows;
  }
  std::string Screen() const { return CommandOutput(Tmux("capture-pane -p -t main")); }
  // One row with its colours as escape sequences.
  std::string ColouredRow(int row) const {
    const std::string n = std::to_string(row - 1);
    return CommandOutput(Tmux("capture-pane -p -e -t main -S " + n + " -E " + n));
  }

  // Polls until the screen satisfies the test or the time is up.
  bool WaitFor(const std::function<bool(const std::string&)>& test,
               std::chrono::milliseconds limit = 20000ms) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (test(Screen())) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }
  bool WaitForText(const std::string& text, std::chrono::milliseconds limit = 20000ms) const {
    return WaitFor([&](const std::string& s) { return s.find(text) != std::string::npos; }, limit);
  }

 private:
  std::string Tmux(const std::string& arguments) const {
    return "tmux -L " + socket_ + " -f /dev/null " + arguments;
  }
  std::string socket_;
};

const std::string kSampleScript = std::string(MORVA_SOURCE_DIR) + "/examples/run-sample";

// A shell that runs the sample world in the pane: none of the variables a
// test run may have set, a fixed machine and date, the program of this
// build, the world in a directory of the test's own, and a prompt to wait for.
std::string SampleShell(const std::string& world) {
  const std::string program = std::string(MORVA_BINARY_DIR) + "/src/installer/morvain";
  return "env -u MORVA_SCREEN -u MORVA_KEYS -u MORVA_KEYS_FILE -u MORVA_VIDEO_MODE -u NO_COLOR"
         " -u MORVA_DRIVES -u MORVA_SCREEN_LOG -u MORVA_KEYS_RECORD"
         " MORVA_BIOS=FB,00,01/10/86 MORVA_TODAY=1992-03-14 MORVAIN=" + Quoted(program) +
         " MORVA_SAMPLE_DIR=" + Quoted(world) + " PS1='ready> ' bash --norc --noprofile";
}

// Answers every question by Enter, one at a time, each after the screen has
// taken the previous answer, so no key is left for the shell, until the
// final screen shows the text; then waits for run-sample's closing words and
// the shell's prompt below them.
testing::AssertionResult AnswerWithEnterToTheEnd(TmuxSession& tmux, const std::string& finalText) {
  for (int answers = 0; answers < 80; ++answers) {
    const std::string before = tmux.Screen();
    if (before.find(finalText) != std::string::npos) break;
    tmux.SendKey("Enter");
    tmux.WaitFor([&](const std::string& s) { return s != before; }, 5000ms);
  }
  if (tmux.WaitForText("The sample world is in") &&
      tmux.WaitFor([](const std::string& s) { return s.find("\nready>") != std::string::npos; })) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << tmux.Screen();
}

TEST(Terminal, SampleConfigurationRunsToItsFinalScreen) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  ScratchTree tree;
  const std::string world = tree.Path("world").string();
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(SampleShell(world)));
  ASSERT_TRUE(tmux.WaitForText("ready>"));
  tmux.SendLine("stty -g >" + Quoted(tree.Path("modes-before").string()) + "; clear");
  ASSERT_TRUE(tmux.WaitFor([](const std::string& s) { return s.rfind("ready>", 0) == 0; }));
  tmux.SendLine(Quoted(kSampleScript));
  ASSERT_TRUE(tmux.WaitForText("Installation or Configuration? [I/c]")) << tmux.Screen();

  // The frame is in colour: the title row on a blue background.
  const std::string title = tmux.ColouredRow(1);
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

  tmux.SendLine("stty -g >" + Quoted(tree.Path("modes-after").string()));
  ASSERT_TRUE(tmux.WaitFor([&](const std::string&) { return tree.Exists("modes-after"); }));
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(tree.Read("modes-after"), tree.Read("modes-before"));
}

TEST(Terminal, SampleInstallationAnsweredByHand) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  ScratchTree tree;
  const std::string world = tree.Path("world").string();
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(SampleShell(world)));
  ASSERT_TRUE(tmux.WaitForText("ready>"));
  tmux.SendLine("clear; " + Quoted(kSampleScript));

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
// tree, with the drives given.
std::string InstallerShell(const ScratchTree& tree, const std::string& startDir,
                           const std::string& drives) {
  const std::string program = std::string(MORVA_BINARY_DIR) + "/src/installer/morvain";
  return "cd " + Quoted(tree.Path(startDir).string()) +
         " && env -u MORVA_SCREEN -u MORVA_KEYS -u MORVA_KEYS_FILE -u MORVA_VIDEO_MODE -u NO_COLOR"
         " -u MORVA_SCREEN_LOG -u MORVA_KEYS_RECORD MORVA_BIOS=FB,00,01/10/86"
         " MORVA_TODAY=1992-03-14 MORVA_DRIVES=" + Quoted(drives) + " " + Quoted(program) +
         "; sleep 60";
}

TEST(Terminal, TheSearchShowsEachDirectoryItEntersWhileItWalks) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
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
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(InstallerShell(tree, "a", "A=" + tree.Path("a").string() +
                                                      ",floppy1440;C=" + tree.Path("c").string())));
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
  tmux.SendKey("C-c");
  EXPECT_TRUE(tmux.WaitForText("MORVA installation aborted.")) << tmux.Screen();
}

TEST(Terminal, TheDictionaryDisketteTakesTheDistributionsPlace) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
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
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(InstallerShell(tree, "a", "A=" + tree.Path("a").string() +
                                                      ",floppy1440;C=" + tree.Path("c").string())));
  ASSERT_TRUE(tmux.WaitForText("Installation or Configuration? [I/c]")) << tmux.Screen();
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForText("Enter 1 or 2:")) << tmux.Screen();
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForText("MORVA Directory:")) << tmux.Screen();
  tmux.SendLine("C:\\MORVA");
  ASSERT_TRUE(tmux.WaitForText("Retry, Quit or Create it?")) << tmux.Screen();
  tmux.SendLine("c");
  ASSERT_TRUE(tmux.WaitForText("Insert the diskette containing the MORVA dictionary file")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitForText("MORVA.DIC Directory: A:\\")) << tmux.Screen();

  for (const std::string& name : distribution) fs::remove(tree.Path("a/" + name));
  for (const char* name : {"MORVA.DIC", "VERBIST.EXE", "MORVADOC.EXE"})
    tree.Write(std::string("a/") + name, std::string("dictionary diskette's ") + name);
  tmux.SendKey("Enter");
  ASSERT_TRUE(tmux.WaitForText(" MORVADOC.EXE")) << tmux.Screen();
  const std::vector<std::string> rows = tmux.Rows();
  ASSERT_GE(rows.size(), 22u);
  EXPECT_EQ(rows[20].substr(66), " MORVA.DIC");
  EXPECT_EQ(rows[21].substr(66), " MORVADOC.EXE");
  for (const char* name : {"MORVA.DIC", "VERBIST.EXE", "MORVADOC.EXE"})
    EXPECT_EQ(tree.Read(std::string("c/MORVA/") + name), std::string("dictionary diskette's ") + name);
  tmux.SendKey("C-c");
  EXPECT_TRUE(tmux.WaitForText("MORVA installation aborted.")) << tmux.Screen();
}

}  // namespace
