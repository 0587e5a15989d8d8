// Everything a tree of host directories holds, for comparing a tree before
// and after runs: every entry below a directory (the directory itself as
// "."), with its kind, bytes or link text, modification time to the
// nanosecond, permissions and user.DOSATTRIB.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <map>
#include <string>

#include "support/scratch_tree.h"

using TreeState = std::map<std::string, std::string>;

inline std::string EntryStateOf(const fs::path& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return "missing";
  std::string state = S_ISDIR(info.st_mode) ? "directory" : S_ISLNK(info.st_mode) ? "link " : "file ";
  if (S_ISLNK(info.st_mode)) state += fs::read_symlink(path).string();
  else if (S_ISREG(info.st_mode)) state += std::to_string(info.st_size) + " bytes " + ScratchTree::ReadHost(path);
  state += " | time " + std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) +
           " mode " + std::to_string(info.st_mode & 07777);
  char marks[64];
  const ssize_t length = lgetxattr(path.c_str(), "user.DOSATTRIB", marks, sizeof marks);
  if (length >= 0) state += " marks " + std::string(marks, static_cast<std::size_t>(length));
  return state;
}

inline TreeState StateBelow(const fs::path& root) {
  TreeState tree{{".", EntryStateOf(root)}};
  for (const auto& entry : fs::recursive_directory_iterator(root))
    tree[fs::relative(entry.path(), root).string()] = EntryStateOf(entry.path());
  return tree;
}

// The drives A:, C: and D: of a drive tree (program_run.h), in one.
inline TreeState DrivesOf(const ScratchTree& tree) {
  TreeState drives;
  for (const std::string dir : {"a", "c", "d"})
    for (const auto& [path, state] : StateBelow(tree.Path(dir))) drives[dir + "/" + path] = state;
  return drives;
}

// Gives every entry below a folder, and the folder, one time, so that two
// copies of a world are alike to the nanosecond.
inline void SetAllTimes(const fs::path& root, std::time_t when) {
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  for (const auto& entry : fs::recursive_directory_iterator(root))
    utimensat(AT_FDCWD, entry.path().c_str(), times, AT_SYMLINK_NOFOLLOW);
  utimensat(AT_FDCWD, root.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// Whether two trees are the same; the failure names what differs.
inline testing::AssertionResult SameTree(const TreeState& expected, const TreeState& actual) {
  std::string differ;
  auto shortly = [](const std::string& state) {
    return state.size() > 160 ? state.substr(0, 80) + " ... " + state.substr(state.size() - 60) : state;
  };
  for (const auto& [path, state] : expected) {
    const auto found = actual.find(path);
    if (found == actual.end()) differ += "\n  " + path + " is missing";
    else if (found->second != state)
      differ += "\n  " + path + ": " + shortly(found->second) + "\n    expected " + shortly(state);
  }
  for (const auto& [path, state] : actual)
    if (!expected.count(path)) differ += "\n  " + path + " is not expected";
  if (differ.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the trees differ:" << differ;
}
