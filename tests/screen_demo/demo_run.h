// Runs the screen test program as a process with a given environment and
// standard input, and gives its exit code and output.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "support/scratch_tree.h"

struct DemoResult {
  int code;
  std::string out;
  std::string err;
};

// Variables that would change the run if the test's own environment set
// them; each test sets what it needs.
inline const char* const kDemoVariables[] = {"MORVA_SCREEN", "MORVA_KEYS", "MORVA_KEYS_FILE",
                                             "MORVA_KEYS_RECORD", "MORVA_SCREEN_LOG",
                                             "MORVA_VIDEO_MODE", "MORVA_DRIVES", "NO_COLOR"};

inline DemoResult RunDemo(const ScratchTree& tree, const std::map<std::string, std::string>& env,
                          const std::string& input = "") {
  const fs::path in = tree.Write("demo.in", input);
  const fs::path out = tree.Path("demo.out");
  const fs::path err = tree.Path("demo.err");
  const pid_t child = fork();
  if (child == 0) {
    for (const char* name : kDemoVariables) unsetenv(name);
    setenv("MORVA_SCREEN", "headless", 1);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    const int inFd = open(in.c_str(), O_RDONLY);
    const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(inFd, 0);
    dup2(outFd, 1);
    dup2(errFd, 2);
    chdir(tree.Root().c_str());
    execl(SCREEN_DEMO, SCREEN_DEMO, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return DemoResult{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
                    ScratchTree::ReadHost(out), ScratchTree::ReadHost(err)};
}
