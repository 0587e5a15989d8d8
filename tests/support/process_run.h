// Runs a program as a process on a scratch tree, with arguments, changes to
// its environment and a standard input, and gives its exit code and what it
// wrote to standard output and standard error.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/scratch_tree.h"

struct ProcessRun {
  int code;  // the exit code, or 128 plus the signal that ended the process
  std::string out;
  std::string err;
};

// Variables to set, or with nullopt to unset, for the process alone.
using ProcessEnvironment = std::map<std::string, std::optional<std::string>>;

// Runs program (found on PATH when it names no directory) in dir, the
// tree's root unless given. Standard input and the two outputs go through
// files in the tree's root, so a test that watches what the program makes
// should give it a directory of its own. becomeUser, when given, runs in
// the child once the outputs are open and before the program starts (to
// run it as another user); the child ends with 126 when it fails.
inline ProcessRun RunProcess(const ScratchTree& tree, const std::string& program,
                             const std::vector<std::string>& args,
                             const ProcessEnvironment& env = {}, const std::string& input = "",
                             const fs::path& dir = {}, const std::function<bool()>& becomeUser = {}) {
  const fs::path in = tree.Write("process.in", input);
  const fs::path out = tree.Path("process.out");
  const fs::path err = tree.Path("process.err");
  const fs::path workDir = dir.empty() ? tree.Root() : dir;
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    for (const auto& [name, value] : env) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    const int inFd = open(in.c_str(), O_RDONLY);
    const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (inFd < 0 || outFd < 0 || errFd < 0 || dup2(inFd, 0) < 0 || dup2(outFd, 1) < 0 ||
        dup2(errFd, 2) < 0 || (becomeUser && !becomeUser()) || chdir(workDir.c_str()) != 0)
      _exit(126);
    execvp(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return ProcessRun{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
                    ScratchTree::ReadHost(out), ScratchTree::ReadHost(err)};
}
