// Signals sent to the real programs in a real terminal (tmux): to morvain at
// a prompt, while its drive search walks and while its copy stage copies, and
// to morvacfg in its editor. Each time the terminal gets its modes back, no
// temporary file is left anywhere in the drive trees, and every file holds
// its previous or its complete new contents.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <thread>

#include "support/proc_files.h"
#include "support/scratch_tree.h"
#include "support/tmux_pane.h"

namespace {

using namespace std::chrono_literals;

const std::string kMorvain = MORVA_BINARY_DIR "/src/installer/morvain";
const std::string kMorvacfg = MORVA_BINARY_DIR "/src/colorcfg/morvacfg";
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The twelve files an Installation requires.
const std::vector<std::string> kDistribution = {
    "MORVA.EXE",  "MORVA.OVR",  "MORVAIN.EXE", "MORVACFG.EXE", "MORVA.LSP",  "MORVA40X.LSP",
    "ZNPC40.LSP", "ZNPE40.LSP", "ZNPJ40.LSP",  "ZNPM40.LSP",   "ZNPP40.LSP", "ZNPR40.LSP"};

// The hidden temporary files of the DOS layer anywhere below a folder.
std::vector<std::string> TemporaryFiles(const fs::path& root) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.path().filename().string().rfind(".morva-", 0) == 0) found.push_back(entry.path());
  return found;
}

// Whether a process has a file open in a folder that has not taken its name
// yet: an unnamed one, which the kernel shows as "#<inode> (deleted)", or
// one under a hidden temporary name.
bool WritesUnfinishedFile(pid_t pid, const fs::path& dir) {
  const std::string prefix = dir.string() + "/";
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd/";
  std::error_code error;
  for (const std::string& fd : ProcEntries(fds)) {
    const std::string target = fs::read_symlink(fds + fd, error).string();
    if (error || target.rfind(prefix, 0) != 0) continue;
    const std::string name = target.substr(prefix.size());
    if (name.rfind("#", 0) == 0 || name.rfind(".morva-", 0) == 0) return true;
  }
  return false;
}

class SignalInTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  }

  // The pane's shell line: the terminal's modes before, the program started
  // in a folder of the tree with a clean environment and the drives given,
  // its exit code, and the modes after, which take their file's name only
  // when complete.
  std::string Command(const std::string& program, const std::string& startDir,
                      const std::string& drives, const std::string& environment = "") {
    const std::string after = tree.Path("modes-after").string();
    return "stty -g > " + TmuxPane::Quote(tree.Path("modes-before").string()) + "; cd " +
           TmuxPane::Quote(tree.Path(startDir).string()) + " && " + kProgramEnvironment +
           " LANG=C.UTF-8 MORVA_DRIVES=" + TmuxPane::Quote(drives) + " " + environment + " " + program +
           "; echo EXIT=$?; stty -g > " +
           TmuxPane::Quote(after + ".part") + "; mv " + TmuxPane::Quote(after + ".part") + " " +
           TmuxPane::Quote(after) + "; exec sleep 600";
  }

  // "A=<tree>/a,floppy1440;C=<tree>/c".
  std::string Drives() {
    return "A=" + tree.Path("a").string() + ",floppy1440;C=" + tree.Path("c").string();
  }

  // Stops the program as soon as a condition holds, polled about every
  // millisecond, so that the signal sent next lands there; gives whether
  // the condition still holds once the program has stopped.
  static bool StopWhen(pid_t program, const std::function<bool()>& condition) {
    const auto limit = std::chrono::steady_clock::now() + 20s;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      std::this_thread::sleep_for(1ms);
    }
    kill(program, SIGSTOP);
    while (State(program) != 'T' && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(1ms);
    return condition();
  }

  // The state letter of a process in /proc (R, S, T, ...).
  static char State(pid_t pid) {
    const std::string text = ProcText("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
  }

  // Sends the signal (continuing a stopped program so that it takes it) and
  // checks the way out: the program ended by the signal, the terminal has
  // the modes it had before, and no temporary file is left in the tree.
  void SignalAndCheck(TmuxPane& pane, pid_t program, int signal) {
    kill(program, signal);
    kill(program, SIGCONT);
    ASSERT_TRUE(pane.WaitFor([&](const auto&) { return tree.Exists("modes-after"); })) << pane.Screen();
    EXPECT_TRUE(pane.WaitForText("EXIT=" + std::to_string(128 + signal))) << pane.Screen();
    EXPECT_EQ(tree.Read("modes-after"), tree.Read("modes-before"));
    EXPECT_EQ(TemporaryFiles(tree.Root()), std::vector<std::string>{});
  }

  void ForgetModes() {
    fs::remove(tree.Path("modes-before"));
    fs::remove(tree.Path("modes-after"));
  }

  ScratchTree tree;
};

TEST_F(SignalInTerminal, MorvainAtAPrompt) {
  // A Configuration of an installed editor, stopped at its directory
  // question with a directory half typed.
  const std::map<std::string, std::string> installed = {
      {"c/MORVA/MORVA.CFG", "/E72\r\n"}, {"c/MORVA/MORVA.LSP", "(PRINC) ;END OF FILE\r\n"}};
  for (const auto& [file, bytes] : installed) tree.Write(file, bytes);
  tree.Dir("a");
  for (const int signal : kSignals) {
    SCOPED_TRACE(strsignal(signal));
    ForgetModes();
    TmuxPane pane(Command(kMorvain, "a", Drives()), 80, 30);
    ASSERT_TRUE(pane.WaitForText("Installation or Configuration? [I/c]")) << pane.Screen();
    pane.SendLine("c");
    ASSERT_TRUE(pane.WaitForText("Enter 1 or 2:")) << pane.Screen();
    pane.SendKeys("Enter");
    ASSERT_TRUE(pane.WaitForText("MORVA Directory:")) << pane.Screen();
    pane.SendKeys("C:\\MOR", true);
    ASSERT_TRUE(pane.WaitForText("C:\\MOR")) << pane.Screen();
    SignalAndCheck(pane, pane.ProgramPid(), signal);
    for (const auto& [file, bytes] : installed) EXPECT_EQ(tree.Read(file), bytes) << file;
    EXPECT_EQ(FileNames(tree.Path("c/MORVA")), (std::set<std::string>{"MORVA.CFG", "MORVA.LSP"}));
  }
}

// Drives large enough for the search to last a good part of a second even on
// two threads: C: and D:, whose root holds C:'s directory, so that the walk
// covers the tree twice. The tree lives in memory where it can: disks take
// long to delete it.
std::string LargeDrives(ScratchTree& large, ScratchTree& tree) {
  for (int top = 0; top < 60; ++top)
    for (int sub = 0; sub < 1000; ++sub) large.Dir("d/c/DIR" + std::to_string(top) + "/SUB" + std::to_string(sub));
  return "A=" + tree.Dir("a").string() + ",floppy1440;C=" + large.Path("d/c").string() +
         ",fixed;D=" + large.Path("d").string() + ",fixed";
}

TEST_F(SignalInTerminal, MorvainWhileItsDriveSearchWalks) {
  ScratchTree large(fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path());
  const std::string drives = LargeDrives(large, tree);
  large.Write("d/c/ACAD/ACAD.PGP", "ACAD.PGP\r\n");
  for (const int signal : kSignals) {
    SCOPED_TRACE(strsignal(signal));
    ForgetModes();
    TmuxPane pane(Command(kMorvain, "a", drives), 80, 30);
    ASSERT_TRUE(pane.WaitForText("Installation or Configuration? [I/c]")) << pane.Screen();
    const pid_t program = pane.ProgramPid();
    pane.SendLine("c");
    // Stopped while the search's line is on the screen and the question
    // after the search is not: the walk is under way.
    ASSERT_TRUE(StopWhen(program, [&] {
      const std::string screen = pane.Screen();
      return screen.find("Searching hard drives") != std::string::npos &&
             screen.find("Enter 1 or 2:") == std::string::npos;
    })) << pane.Screen();
    SignalAndCheck(pane, program, signal);
    EXPECT_EQ(TemporaryFiles(large.Root()), std::vector<std::string>{});
    EXPECT_EQ(large.Read("d/c/ACAD/ACAD.PGP"), "ACAD.PGP\r\n");
  }
}

TEST_F(SignalInTerminal, MorvainCtrlCWhileItsSearchWalksOnTwoThreads) {
  // Ctrl-C typed while the walk runs on two threads ends the installer with
  // the break message and the terminal's modes back. The program is stopped
  // with its helper running, the key typed, and the program continued: the
  // time to the message is reported (its bound belongs to the benchmark).
  ScratchTree large(fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path());
  const std::string drives = LargeDrives(large, tree);
  TmuxPane pane(Command(kMorvain, "a", drives, "MORVA_SEARCH_THREADS=2"), 80, 30);
  ASSERT_TRUE(pane.WaitForText("Installation or Configuration? [I/c]")) << pane.Screen();
  const pid_t program = pane.ProgramPid();
  pane.SendLine("c");
  auto threads = [&] { return ProcEntries("/proc/" + std::to_string(program) + "/task").size(); };
  ASSERT_TRUE(StopWhen(program, [&] {
    const std::string screen = pane.Screen();
    return screen.find(":\\") != std::string::npos && screen.find("Enter 1 or 2:") == std::string::npos &&
           threads() == 2u;
  })) << pane.Screen();
  pane.SendKeys("C-c");
  std::this_thread::sleep_for(100ms);  // for tmux to hand the key to the terminal
  const auto start = std::chrono::steady_clock::now();
  kill(program, SIGCONT);
  // The program has shown the message once it has ended; its end is
  // watched every millisecond, far finer than the screen could be.
  while (State(program) != 'Z' && kill(program, 0) == 0 &&
         std::chrono::steady_clock::now() - start < 20s)
    std::this_thread::sleep_for(1ms);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("Ctrl-C during a two-thread walk: ended with the message after %.3f s\n", seconds);
  RecordProperty("break_exit_ms", static_cast<int>(seconds * 1000));
  EXPECT_TRUE(pane.WaitForText("MORVA installation aborted.")) << pane.Screen();
  ASSERT_TRUE(pane.WaitFor([&](const auto&) { return tree.Exists("modes-after"); })) << pane.Screen();
  EXPECT_TRUE(pane.WaitForText("EXIT=5")) << pane.Screen();
  EXPECT_EQ(tree.Read("modes-after"), tree.Read("modes-before"));
}

TEST_F(SignalInTerminal, MorvainWhileItsCopyStageCopies) {
  // A re-installation over an earlier one: MORVA.OVR is large enough for its
  // copy to be caught with its file unfinished, unnamed or (as where the
  // file system has no unnamed files) under a temporary name.
  const std::string large(64 << 20, 'N');
  for (const std::string& name : kDistribution)
    tree.Write("a/" + name, name == "MORVA.OVR" ? large : "new " + name + "\r\n");
  for (const auto& [signal, hostCalls] : {std::pair{SIGTERM, ""}, std::pair{SIGHUP, "MORVA_HOST_CALLS=portable"},
                                          std::pair{SIGINT, ""}, std::pair{SIGTERM, "MORVA_HOST_CALLS=portable"}}) {
    SCOPED_TRACE(std::string(strsignal(signal)) + " " + hostCalls);
    ForgetModes();
    fs::remove_all(tree.Path("c"));
    for (const std::string& name : kDistribution) tree.Write("c/MORVA/" + name, "old " + name + "\r\n");
    TmuxPane pane(Command(kMorvain, "a", Drives(), hostCalls), 80, 30);
    ASSERT_TRUE(pane.WaitForText("Installation or Configuration? [I/c]")) << pane.Screen();
    pane.SendKeys("Enter");
    ASSERT_TRUE(pane.WaitForText("Enter 1 or 2:")) << pane.Screen();
    pane.SendKeys("Enter");
    ASSERT_TRUE(pane.WaitForText("MORVA Directory:")) << pane.Screen();
    const pid_t program = pane.ProgramPid();
    pane.SendLine("C:\\MORVA");
    ASSERT_TRUE(StopWhen(program, [&] { return WritesUnfinishedFile(program, tree.Path("c/MORVA")); }))
        << pane.Screen();
    SignalAndCheck(pane, program, signal);
    for (const std::string& name : kDistribution) {
      const std::string now = tree.Read("c/MORVA/" + name);
      const std::string fresh = tree.Read("a/" + name);
      EXPECT_TRUE(now == "old " + name + "\r\n" || now == fresh) << name << " holds " << now.size() << " bytes";
    }
    EXPECT_EQ(FileNames(tree.Path("c/MORVA")).size(), kDistribution.size());
  }
}

TEST_F(SignalInTerminal, MorvacfgInItsEditor) {
  const std::string config = "/E72\r\n/C0101\r\n";
  tree.Write("c/MORVA/MORVA.EXE", "MZ");
  tree.Write("c/MORVA/MORVA.CFG", config);
  for (const int signal : kSignals) {
    SCOPED_TRACE(strsignal(signal));
    ForgetModes();
    TmuxPane pane(Command(kMorvacfg, "c/MORVA", "C=" + tree.Path("c").string()), 80, 30);
    ASSERT_TRUE(pane.WaitForText("MORVACFG v4.0")) << pane.Screen();
    // Colours changed and not saved.
    const std::vector<std::string> before = pane.Rows(true);
    pane.SendKeys("Right Down Right");
    ASSERT_TRUE(pane.WaitFor([&](const auto&) { return pane.Rows(true) != before; })) << pane.Screen();
    SignalAndCheck(pane, pane.ProgramPid(), signal);
    EXPECT_EQ(FileNames(tree.Path("c/MORVA")), (std::set<std::string>{"MORVA.CFG", "MORVA.EXE"}));
    EXPECT_EQ(tree.Read("c/MORVA/MORVA.CFG"), config);
  }
}

}  // namespace
