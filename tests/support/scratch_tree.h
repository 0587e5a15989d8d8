// A scratch directory tree for one test: host directories that stand for
// DOS drives, files written and read back byte for byte, and environment
// variables set for the test and put back afterwards.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

class ScratchTree {
 public:
  // The tree is made in the host's directory for temporary files, or in
  // another one (a memory file system for a tree too large to delete from a
  // disk quickly).
  explicit ScratchTree(const fs::path& parent = fs::temp_directory_path()) {
    std::string pattern = (parent / "morva-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    root_ = mkdtemp(buffer.data());
  }
  ~ScratchTree() {
    for (auto& [name, old] : savedEnv_) {
      if (old) setenv(name.c_str(), old->c_str(), 1);
      else unsetenv(name.c_str());
    }
    // Read-only entries left by a test must not stop the clean-up.
    std::error_code ec;
    for (auto& entry : fs::recursive_directory_iterator(root_, ec))
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }
  ScratchTree(const ScratchTree&) = delete;
  ScratchTree& operator=(const ScratchTree&) = delete;

  const fs::path& Root() const { return root_; }
  fs::path Path(const std::string& relative) const { return root_ / relative; }

  // Makes a directory (and its parents) below the root; gives its host path.
  fs::path Dir(const std::string& relative) const {
    fs::create_directories(root_ / relative);
    return root_ / relative;
  }

  // Writes bytes to a file below the root, making its directory.
  fs::path Write(const std::string& relative, const std::string& bytes) const {
    fs::path path = root_ / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  std::string Read(const std::string& relative) const { return ReadHost(root_ / relative); }
  bool Exists(const std::string& relative) const { return fs::exists(root_ / relative); }

  static std::string ReadHost(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Sets (or, with nullopt, unsets) an environment variable until the tree
  // is destroyed.
  void SetEnv(const std::string& name, std::optional<std::string> value) {
    if (!savedEnv_.count(name)) {
      const char* old = std::getenv(name.c_str());
      savedEnv_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
  }

 private:
  fs::path root_;
  std::map<std::string, std::optional<std::string>> savedEnv_;
};

// Joins lines with CR LF after each, as the programs write text files.
inline std::string DosLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}
