// Scratch directories of the program's own.
#include "host/scratch_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <signal.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "host/place.h"

namespace host {
namespace {

// Creates a probe file in dir, named with this process's number, and tries to set a one-byte user
// extended attribute on it. The probe is removed whatever happened, so the result is true only
// when both the create and the set succeed. O_EXCL makes an existing file of that name fail the
// test instead of being written.
bool KeepsUserAttributes(const std::string& dir) {
  const std::string probe = dir + "/.morva-probe-" + std::to_string(getpid());
  const Fd fd(open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  const bool keeps = fd && fsetxattr(fd.Get(), "user.morva-probe", "1", 1, 0) == 0;
  unlink(probe.c_str());
  return keeps;
}

// Memory where /dev/shm is a memory file system that keeps files' marks,
// else the host's directory for temporary files.
std::string ScratchParent() {
  struct statfs info {};
  // The checks run in order and stop at the first that fails: the statfs call, a tmpfs type, write
  // access, then the attribute probe. Any failure falls back to TMPDIR or /tmp.
  if (statfs("/dev/shm", &info) == 0 && info.f_type == TMPFS_MAGIC && access("/dev/shm", W_OK) == 0 &&
      KeepsUserAttributes("/dev/shm"))
    return "/dev/shm";
  const char* tmp = std::getenv("TMPDIR");
  // TMPDIR counts only when it is absolute, so an empty or relative value gives /tmp.
  return tmp && tmp[0] == '/' ? tmp : "/tmp";
}

// Scratch directories of the kind whose process is gone: a signal ended it.
void RemoveLeftBehind(const std::string& parent, const std::string& prefix) {
  DIR* listing = opendir(parent.c_str());
  // An unreadable parent removes nothing.
  if (!listing) return;
  std::vector<std::string> left;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.rfind(prefix, 0) != 0) continue;
    // The digits right after the prefix are the owner's process number. For example,
    // ".morva-preview-4321-Ab12Cd" gives 4321, because strtol stops at the '-'. A name with no
    // digits gives 0 and is skipped.
    const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
    // Signal 0 only tests whether the process exists. Only ESRCH counts as gone, so a directory
    // whose owner lives under another user (EPERM) is kept.
    if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) left.push_back(name);
  }
  // Names are collected first and removed only after the listing is closed, so the directory is
  // not changed while readdir walks it.
  closedir(listing);
  const Fd dir(open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  for (const std::string& name : left) RemoveTreeAt(dir.Get(), name);
}

}  // namespace

std::unique_ptr<ScratchDirectory> ScratchDirectory::Make(const std::string& prefix) {
  std::string parent = ScratchParent();
  RemoveLeftBehind(parent, prefix);
  // With parent /dev/shm and process 4321 the pattern is "/dev/shm/.morva-preview-4321-XXXXXX".
  // mkdtemp replaces the X's in place with a unique suffix.
  std::string pattern = parent + "/" + prefix + std::to_string(getpid()) + "-XXXXXX";
  if (!mkdtemp(pattern.data())) return nullptr;
  std::string name = pattern.substr(pattern.rfind('/') + 1);
  Fd fd(open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) {
    const int error = errno;
    rmdir(pattern.c_str());
    // errno is restored after rmdir, so the caller sees why open failed.
    errno = error;
    return nullptr;
  }
  return std::unique_ptr<ScratchDirectory>(new ScratchDirectory(std::move(parent), std::move(name), std::move(fd)));
}

ScratchDirectory::ScratchDirectory(std::string parent, std::string name, Fd fd)
    : parent_(std::move(parent)), name_(std::move(name)), path_(parent_ + "/" + name_), fd_(std::move(fd)) {}

ScratchDirectory::~ScratchDirectory() {
  const Fd parent(open(parent_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  // The tree is removed by name through a fresh handle on the parent. fd_ itself closes only
  // afterwards, when the members are destroyed.
  RemoveTreeAt(parent.Get(), name_);
}

}  // namespace host
