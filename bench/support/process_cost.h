// Runs a program as a process of its own, its output going nowhere, and
// measures it: how long it took and the most memory it held (its peak
// resident set, as the kernel counts it).
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct ProcessCost {
  int code = -1;  // the exit code; -1 when a signal ended it
  double seconds = 0;
  double megabytes = 0;
};

// Runs arguments[0] (found on PATH) with the variables given set and in the
// directory given (else where the benchmark runs). While it runs, watch is
// called with its process id every few milliseconds. The process starts as
// a copy of the caller, and the kernel counts the pages it starts with in
// its peak: a benchmark makes anything large it holds (a tree of names, a
// file's bytes) in a process of its own, or frees it, before it measures.
inline ProcessCost RunMeasured(const std::vector<std::string>& arguments,
                               const std::vector<std::pair<std::string, std::string>>& environment = {},
                               const std::string& directory = "",
                               const std::function<void(pid_t)>& watch = {}) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  while (wait4(child, &status, watch ? WNOHANG : 0, &usage) == 0) {
    watch(child);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ProcessCost cost;
  cost.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  cost.megabytes = static_cast<double>(usage.ru_maxrss) / 1024;
  cost.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return cost;
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
