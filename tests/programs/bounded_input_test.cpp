// What the programs read and write beside their drives: an endless key
// script or word list ends the run with a message, in little memory; a key
// file that cannot be a script is named; a final screen or screen log that
// cannot be written is reported with its own exit code.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "dialogue/dialogue.h"
#include "program/program.h"
#include "support/scratch_tree.h"

namespace {

const std::string kMorvain = MORVA_BINARY_DIR "/src/installer/morvain";
const std::string kMorvacfg = MORVA_BINARY_DIR "/src/colorcfg/morvacfg";
const std::string kMorvadic = MORVA_BINARY_DIR "/tools/morvadic/morvadic";

// Far more than any of these runs takes on a loaded machine; it only keeps
// a broken build from hanging the tests.
constexpr auto kKillAfter = std::chrono::seconds(120);

// A run that reads for ever would grow without end; a bounded one stays
// within a few megabytes.
#if defined(__SANITIZE_ADDRESS__)
#define MORVA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORVA_ADDRESS_SANITIZER 1
#endif
#endif
// AddressSanitizer's shadow memory and quarantine add tens of megabytes to
// any run; the bound still tells a few megabytes from gigabytes.
#ifdef MORVA_ADDRESS_SANITIZER
constexpr long kMaxRssKiB = 256 * 1024;
#else
constexpr long kMaxRssKiB = 64 * 1024;
#endif

enum class Input { Empty, EndlessYes };

struct ChildRun {
  int code;  // the exit code, or 128 plus the signal that ended the process
  std::string err;
  long maxRssKiB;
};

// Starts a writer that answers "y" and a line break for as long as the pipe
// is read, like yes(1); gives the pipe's reading end.
int EndlessYes(pid_t& writer) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  writer = fork();
  if (writer == 0) {
    close(fds[0]);
    signal(SIGPIPE, SIG_DFL);
    std::string block;
    for (int i = 0; i < 2048; ++i) block += "y\n";
    while (write(fds[1], block.data(), block.size()) > 0) {
    }
    _exit(0);
  }
  close(fds[1]);
  return fds[0];
}

// Runs program in the tree's root with the variables given (every other
// MORVA_ variable that would change the run unset), standard output to
// outPath and standard error captured.
ChildRun RunChild(const ScratchTree& tree, const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::pair<std::string, std::string>>& env, Input input,
               const std::string& outPath) {
  const fs::path err = tree.Path("run.err");
  pid_t writer = -1;
  const int inFd = input == Input::EndlessYes ? EndlessYes(writer) : open("/dev/null", O_RDONLY);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    for (const char* name : {"MORVA_KEYS", "MORVA_KEYS_FILE", "MORVA_KEYS_RECORD", "MORVA_SCREEN_LOG",
                             "MORVA_DRIVES", "MORVA_BIOS", "MORVA_PATH", "MORVA_VIDEO_MODE"})
      unsetenv(name);
    setenv("MORVA_SCREEN", "headless", 1);
    setenv("MORVA_TODAY", "1992-03-14", 1);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    const int outFd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (inFd < 0 || outFd < 0 || errFd < 0 || dup2(inFd, 0) < 0 || dup2(outFd, 1) < 0 ||
        dup2(errFd, 2) < 0 || chdir(tree.Root().c_str()) != 0)
      _exit(126);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(inFd);
  int status = 0;
  rusage usage{};
  const auto deadline = std::chrono::steady_clock::now() + kKillAfter;
  while (wait4(child, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      wait4(child, &status, 0, &usage);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (writer > 0) {
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
  }
  return ChildRun{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), ScratchTree::ReadHost(err),
             usage.ru_maxrss};
}

struct InputCase {
  const char* what;
  std::string program;
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> env;
  Input input;
  std::string message;  // the start of standard error
};

TEST(BoundedInput, EndlessOrUnreadableInputEndsWithItsMessageInLittleMemory) {
  ScratchTree tree;
  const std::string dir = tree.Dir("keys").string();
  const InputCase cases[] = {
      {"yes | morvain", kMorvain, {}, {}, Input::EndlessYes,
       "key script from standard input is longer than 1048576 bytes (1 MiB)\n"},
      {"a key file of NULs", kMorvain, {}, {{"MORVA_KEYS_FILE", "/dev/zero"}}, Input::Empty,
       "key script /dev/zero is longer than 1048576 bytes (1 MiB)\n"},
      {"morvain's key file a directory", kMorvain, {}, {{"MORVA_KEYS_FILE", dir}}, Input::Empty,
       "morvain: cannot read key script " + dir + ": Is a directory\n"},
      {"morvacfg's key file a directory", kMorvacfg, {}, {{"MORVA_KEYS_FILE", dir}}, Input::Empty,
       "morvacfg: cannot read key script " + dir + ": Is a directory\n"},
      {"an answers file of NULs", kMorvain, {"--answers", "/dev/zero"}, {}, Input::Empty,
       "morvain: cannot read the answers file /dev/zero: it holds more than 1 MiB\n"},
      {"a word list of NULs", kMorvadic, {"new", "X.DIC", "/dev/zero"}, {}, Input::Empty,
       "morvadic: /dev/zero:1: a line is longer than 256 bytes\n"},
      {"a word list that is a directory", kMorvadic, {"new", "X.DIC", dir}, {}, Input::Empty,
       "morvadic: " + dir + ": cannot be read: Is a directory\n"},
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ChildRun run = RunChild(tree, c.program, c.args, c.env, c.input, tree.Path("run.out"));
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
    EXPECT_LT(run.maxRssKiB, kMaxRssKiB);
    // A refused word list makes no dictionary.
    EXPECT_FALSE(tree.Exists("X.DIC"));
  }
}

struct OutputCase {
  const char* what;
  std::string program;
  std::vector<std::pair<std::string, std::string>> env;
  std::string outPath;
  int code;
  std::vector<std::string> messages;  // the lines standard error must hold
};

// A morvacfg run that saves its colours ends with 0, and with 14 when what
// it leaves to read is lost; a run that failed keeps its own code: Ctrl-C
// ends morvain with 5, the end of a script with 3.
TEST(BoundedInput, AFinalScreenOrScreenLogThatCannotBeWrittenIsReported) {
  ScratchTree tree;
  tree.Write("MORVA.EXE", "MZ");
  const std::string out = tree.Path("run.out").string();
  const std::string full = "cannot write the screen to standard output: No space left on device";
  const std::string log = "cannot write screen log /dev/full: No space left on device";
  const std::pair<std::string, std::string> save = {"MORVA_KEYS", "<F10>"};
  const OutputCase cases[] = {
      {"the screen", kMorvacfg, {save}, "/dev/full", kOutputLost, {"morvacfg: " + full}},
      {"the screen log", kMorvacfg, {save, {"MORVA_SCREEN_LOG", "/dev/full"}}, out, kOutputLost,
       {"morvacfg: " + log}},
      {"both", kMorvacfg, {save, {"MORVA_SCREEN_LOG", "/dev/full"}}, "/dev/full", kOutputLost,
       {"morvacfg: " + full, "morvacfg: " + log}},
      {"the screen of a run that was broken off", kMorvain, {{"MORVA_KEYS", "<Ctrl-C>"}}, "/dev/full",
       kExitBreak, {"morvain: " + full}},
      {"the screen of a script that ended", kMorvain, {{"MORVA_KEYS", ""}}, "/dev/full", 3,
       {"key script ended", "morvain: " + full}},
      {"a sound run", kMorvacfg, {save}, out, 0, {}},
  };
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ChildRun run = RunChild(tree, c.program, {}, c.env, Input::Empty, c.outPath);
    EXPECT_EQ(run.code, c.code) << run.err;
    for (const std::string& message : c.messages)
      EXPECT_NE(run.err.find(message + "\n"), std::string::npos) << run.err;
    if (c.messages.empty()) {
      EXPECT_EQ(run.err, "");
    }
  }
}

}  // namespace
