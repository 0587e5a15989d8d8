// Whole runs of a program on a disk that fails them: one run for every host
// call of a complete run that writes, creates, renames or closes, with that
// call failing as on a full disk or with an I/O error; and the check that a
// user's files come through such a run whole.
#pragma once

#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/disk_calls.h"
#include "support/scratch_tree.h"

// The call of a run that fails (counted from 1; 0 for a complete run) and
// the host error it fails with.
struct DiskFault {
  long call = 0;
  int hostError = 0;
  host::HostCallKind kind = host::HostCallKind::Write;

  std::string Describe() const {
    static const char* const kKinds[] = {"a write", "a create", "a rename", "a close"};
    if (call == 0) return "no call fails";
    return "call " + std::to_string(call) + " (" + kKinds[static_cast<int>(kind)] + ") fails with " +
           strerrorname_np(hostError);
  }
};

// One run of the program under test: prepare makes its world afresh, run
// runs the program, check looks at what it left. check sees the complete
// run first (call 0), then every run with a failing call.
struct SweptRun {
  std::function<void()> prepare;
  std::function<void()> run;
  std::function<void(const DiskFault&)> check;
};

// A sweep makes hundreds of worlds, and every file the layer completes is
// flushed to the disk: on a RAM disk that costs nothing. While this lives,
// scratch trees are made on /dev/shm where it is one.
class WorldsInMemory {
 public:
  WorldsInMemory() {
    struct statfs info {};
    if (statfs("/dev/shm", &info) != 0 || info.f_type != TMPFS_MAGIC || access("/dev/shm", W_OK) != 0) return;
    if (const char* old = std::getenv("TMPDIR")) saved_ = old;
    setenv("TMPDIR", "/dev/shm", 1);
    set_ = true;
  }
  ~WorldsInMemory() {
    if (!set_) return;
    if (saved_) setenv("TMPDIR", saved_->c_str(), 1);
    else unsetenv("TMPDIR");
  }
  WorldsInMemory(const WorldsInMemory&) = delete;
  WorldsInMemory& operator=(const WorldsInMemory&) = delete;

 private:
  bool set_ = false;
  std::optional<std::string> saved_;
};

// Runs the program once without a fault, then once for each host call that
// run made, with that call failing with hostError. Gives the number of
// calls made to fail.
inline long SweepDiskFaults(int hostError, const SweptRun& swept) {
  WorldsInMemory inMemory;
  swept.prepare();
  host::PlanHostFault(0, hostError);
  swept.run();
  const long calls = host::HostCallsCounted();
  host::EndHostFaultPlan();
  swept.check(DiskFault{});
  for (long call = 1; call <= calls; ++call) {
    swept.prepare();
    host::PlanHostFault(call, hostError);
    swept.run();
    const DiskFault fault{call, hostError, host::HostFaultKind()};
    // A run is the same as the complete one up to its failing call.
    EXPECT_TRUE(host::HostFaultHappened()) << fault.Describe() << ": the run never made it";
    host::EndHostFaultPlan();
    swept.check(fault);
  }
  return calls;
}

// The regular files below a host directory, by path relative to it, with
// their bytes.
using TreeFiles = std::map<std::string, std::string>;

inline TreeFiles FilesBelow(const fs::path& root) {
  TreeFiles files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), root).string()] = ScratchTree::ReadHost(entry.path());
  }
  return files;
}

// Whether two trees hold the same files with the same bytes; the failure
// names the files that differ.
inline testing::AssertionResult SameFiles(const TreeFiles& expected, const TreeFiles& actual) {
  std::string differ;
  for (const auto& [path, bytes] : expected) {
    const auto found = actual.find(path);
    if (found == actual.end()) differ += " " + path + " (missing)";
    else if (found->second != bytes) differ += " " + path;
  }
  for (const auto& [path, bytes] : actual) {
    if (!expected.count(path)) differ += " " + path + " (not expected)";
  }
  if (differ.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "files that differ:" << differ;
}

// What a file may hold beyond its contents before the run and after a
// complete run: other whole contents, or nothing (nullopt) where the file
// may be missing.
using OtherWholeStates = std::map<std::string, std::vector<std::optional<std::string>>>;

// Whether the files after a run that was cut short came through whole:
// each file holds what it held before the run, what a complete run left in
// it, or one of its other whole states; what a complete run moves to
// another name is still somewhere; and no temporary file of the layer is
// left.
inline testing::AssertionResult FilesCameThroughWhole(const TreeFiles& before, const TreeFiles& complete,
                                                      const TreeFiles& now,
                                                      const OtherWholeStates& others = {}) {
  auto stateOf = [](const TreeFiles& files, const std::string& path) -> std::optional<std::string> {
    const auto found = files.find(path);
    if (found == files.end()) return std::nullopt;
    return found->second;
  };
  std::set<std::string> paths;
  for (const TreeFiles* files : {&before, &complete, &now})
    for (const auto& [path, bytes] : *files) paths.insert(path);
  for (const std::string& path : paths) {
    if (fs::path(path).filename().string().rfind(".morva-", 0) == 0)
      return testing::AssertionFailure() << "temporary file left: " << path;
    const std::optional<std::string> state = stateOf(now, path);
    std::vector<std::optional<std::string>> whole = {stateOf(before, path), stateOf(complete, path)};
    if (const auto other = others.find(path); other != others.end())
      whole.insert(whole.end(), other->second.begin(), other->second.end());
    if (std::find(whole.begin(), whole.end(), state) == whole.end()) {
      return testing::AssertionFailure()
             << path << (state ? " holds " + std::to_string(state->size()) + " bytes that it never held whole"
                               : " is missing");
    }
  }
  // A complete run that moves a file's contents to another name (its
  // backup, a numbered name) keeps them; the run cut short must have kept
  // them too, under either name.
  std::set<std::string> contentsNow;
  for (const auto& [path, bytes] : now) contentsNow.insert(bytes);
  for (const auto& [path, bytes] : before) {
    bool moved = false;
    for (const auto& [completePath, completeBytes] : complete)
      moved = moved || (completePath != path && completeBytes == bytes);
    if (moved && !contentsNow.count(bytes))
      return testing::AssertionFailure() << "what " << path << " held before the run is lost";
  }
  return testing::AssertionSuccess();
}
