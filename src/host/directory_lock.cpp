// The run's locks on its directories.
#include "host/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "host/fd.h"
#include "host/place.h"

namespace host {
namespace {

constexpr auto kRetryEvery = std::chrono::milliseconds(100);
constexpr int kHolderGoneTries = 20;
constexpr auto kHolderGoneWait = std::chrono::milliseconds(5);
constexpr int kMaxDepth = 4096;

// The locks the run holds; never destroyed, as a program may end with them.
auto& held = *new std::vector<Fd>;

// A directory to lock: its handle open for reading, how it is locked, and
// which of the directories asked for it belongs to.
struct Wanted {
  Fd dir;
  Identity identity;
  bool exclusive = false;
  std::size_t asked = 0;
};

bool Contains(const std::vector<Wanted>& wanted, const Identity& identity) {
  for (const Wanted& item : wanted)
    if (item.identity == identity) return true;
  return false;
}

// Every directory asked for, exclusively, and each directory above them,
// shared. A directory above that cannot be read (a home directory others
// may only pass through) is left out.
std::vector<Wanted> DirectoriesToLock(const std::vector<DirectoryToLock>& asked) {
  std::vector<Wanted> wanted;
  for (std::size_t k = 0; k < asked.size(); ++k) {
    Identity identity;
    if (!IdentityOfFd(asked[k].dirFd, identity) || Contains(wanted, identity)) continue;
    Fd dir(openat(asked[k].dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir) wanted.push_back({std::move(dir), identity, true, k});
  }
  const std::size_t roots = wanted.size();
  for (std::size_t k = 0; k < roots; ++k) {
    Fd current = Duplicate(asked[wanted[k].asked].dirFd);
    Identity below = wanted[k].identity;
    for (int depth = 0; depth < kMaxDepth && current; ++depth) {
      Fd parent = OpenParent(current.Get());
      Identity above;
      if (!parent || !IdentityOfFd(parent.Get(), above) || above == below) break;
      below = above;
      if (!Contains(wanted, below)) {
        Fd readable(openat(parent.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (readable) wanted.push_back({std::move(readable), below, false, wanted[k].asked});
      }
      current = std::move(parent);
    }
  }
  return wanted;
}

// The process that holds a lock on a directory, as the kernel lists the
// locks: "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF". 0 when unknown.
pid_t LockHolder(const Identity& identity) {
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, where;
    pid_t pid = 0;
    if (!(fields >> number >> kind >> mode >> access >> pid >> where) || kind != "FLOCK") continue;
    unsigned major = 0, minor = 0;
    unsigned long long inode = 0;
    if (std::sscanf(where.c_str(), "%x:%x:%llu", &major, &minor, &inode) != 3) continue;
    if (makedev(major, minor) == identity.device && inode == identity.inode && pid != getpid()) return pid;
  }
  return 0;
}

std::string ProcessName(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name.empty() ? "another program" : name;
}

std::string InUseMessage(const std::string& label, pid_t holder) {
  return label + " is in use by " +
         (holder ? ProcessName(holder) + " (process " + std::to_string(holder) + ")" : "another run");
}

// Takes every lock, or none: gives the directory that another run holds.
const Wanted* TryLocks(const std::vector<Wanted>& wanted) {
  for (const Wanted& item : wanted) {
    if (flock(item.dir.Get(), (item.exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) continue;
    if (errno != EWOULDBLOCK) continue;  // a file system without locks cannot be locked
    for (const Wanted& taken : wanted) flock(taken.dir.Get(), LOCK_UN);
    return &item;
  }
  return nullptr;
}

}  // namespace

std::optional<std::string> LockDirectories(const std::vector<DirectoryToLock>& directories, int waitSeconds,
                                           const std::function<void(const std::string&)>& waiting) {
  UnlockDirectories();
  std::vector<Wanted> wanted = DirectoriesToLock(directories);
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
  bool told = false;
  int holderGone = 0;
  while (const Wanted* blocked = TryLocks(wanted)) {
    // A lock whose holder the kernel no longer lists was let go a moment
    // ago: the run that held it has just ended, and the directories are
    // free again at the next try.
    const pid_t holder = LockHolder(blocked->identity);
    if (!holder && holderGone++ < kHolderGoneTries) {
      std::this_thread::sleep_for(kHolderGoneWait);
      continue;
    }
    const std::string message = InUseMessage(directories[blocked->asked].label, holder);
    if (std::chrono::steady_clock::now() >= limit) return message;
    if (!told) {
      waiting(message + "; waiting up to " + std::to_string(waitSeconds) + " s");
      told = true;
    }
    std::this_thread::sleep_for(kRetryEvery);
  }
  for (Wanted& item : wanted) held.push_back(std::move(item.dir));
  return std::nullopt;
}

void UnlockDirectories() { held.clear(); }

}  // namespace host
