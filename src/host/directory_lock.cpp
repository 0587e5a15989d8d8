// The run's locks on its directories.
#include "host/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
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

// The programs that take these locks.
constexpr const char* kMorvaPrograms[] = {"morvain", "morvacfg", "morvadic"};

// A lock the run holds.
struct Held {
  Fd dir;
  Identity identity;
  bool exclusive = false;
};

// Never destroyed, as a program may end with them.
auto& held = *new std::vector<Held>;

// A directory to lock: its handle open for reading (none for one the user
// may not read), how it is locked, and the name a message gives it.
struct Wanted {
  Fd dir;
  Identity identity;
  bool exclusive = false;
  std::string label;
  int askedFd = -1;  // for a directory asked for: the handle it was asked by
};

// A process that holds a lock: its number and name, 0 when the kernel no
// longer lists one.
struct Holder {
  pid_t pid = 0;
  std::string name;
  bool morva = false;
};

std::string ProcessName(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

// Who else holds a lock on a directory, as the kernel lists the locks:
// "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF". With exclusiveOnly,
// only a holder of an exclusive lock.
Holder HolderOf(const Identity& identity, bool exclusiveOnly = false) {
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, where;
    pid_t pid = 0;
    if (!(fields >> number >> kind >> mode >> access >> pid >> where) || kind != "FLOCK") continue;
    if (number == "->" || (exclusiveOnly && access != "WRITE")) continue;
    unsigned major = 0, minor = 0;
    unsigned long long inode = 0;
    if (std::sscanf(where.c_str(), "%x:%x:%llu", &major, &minor, &inode) != 3) continue;
    if (makedev(major, minor) != identity.device || inode != identity.inode || pid == getpid()) continue;
    Holder holder{pid, ProcessName(pid), false};
    holder.morva = std::any_of(std::begin(kMorvaPrograms), std::end(kMorvaPrograms),
                               [&](const char* program) { return holder.name == program; });
    if (holder.name.empty()) holder.name = "another program";
    return holder;
  }
  return Holder{};
}

std::string InUseMessage(const std::string& label, const Holder& holder) {
  if (!holder.pid) return label + " is in use by another run";
  const std::string process = holder.name + " (process " + std::to_string(holder.pid) + ")";
  if (!holder.morva) return label + " is locked by " + process + ", which is no MORVA program";
  return label + " is in use by " + process;
}

bool HoldsExclusively(const Identity& identity) {
  return std::any_of(held.begin(), held.end(),
                     [&](const Held& lock) { return lock.identity == identity && lock.exclusive; });
}

bool Contains(const std::vector<Wanted>& wanted, const Identity& identity) {
  return std::any_of(wanted.begin(), wanted.end(), [&](const Wanted& item) { return item.identity == identity; });
}

// Every directory asked for, and each directory above them, shared. The
// directories above are named by their host path and the one they lie
// above.
std::vector<Wanted> DirectoriesToLock(const std::vector<DirectoryToLock>& asked) {
  std::vector<Wanted> wanted;
  for (const DirectoryToLock& directory : asked) {
    Identity identity;
    if (!IdentityOfFd(directory.dirFd, identity) || Contains(wanted, identity)) continue;
    Fd dir(openat(directory.dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    wanted.push_back({std::move(dir), identity, directory.exclusive, directory.label, directory.dirFd});
  }
  const std::size_t roots = wanted.size();
  for (std::size_t k = 0; k < roots; ++k) {
    WalkUp(wanted[k].askedFd, [&](int dirFd, const Identity& identity) {
      if (!Contains(wanted, identity)) {
        Fd readable(openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        wanted.push_back({std::move(readable), identity, false, PathOfDirectory(dirFd) + ", above " + wanted[k].label});
      }
      return true;
    });
  }
  return wanted;
}

// What keeps one directory from being locked as wanted now; a pid of 0
// when nothing does. A directory above that another process holds
// exclusively but no MORVA program is passed over, as is one that cannot
// be locked at all (a file system without locks).
std::optional<Holder> Blocks(const Wanted& item) {
  if (!item.dir) {
    // No handle to lock it by: the kernel's table says whether a run holds it.
    const Holder holder = HolderOf(item.identity, true);
    if (holder.pid && holder.morva) return holder;
    return std::nullopt;
  }
  if (flock(item.dir.Get(), (item.exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) return std::nullopt;
  if (errno != EWOULDBLOCK) return std::nullopt;
  const Holder holder = HolderOf(item.identity);
  if (!item.exclusive && holder.pid && !holder.morva) return std::nullopt;
  return holder;
}

// Takes every lock, or none: gives the one another process holds and who.
std::optional<std::pair<const Wanted*, Holder>> TryLocks(const std::vector<Wanted>& wanted) {
  for (const Wanted& item : wanted) {
    if (const std::optional<Holder> holder = Blocks(item)) {
      for (const Wanted& taken : wanted)
        if (taken.dir) flock(taken.dir.Get(), LOCK_UN);
      return std::make_pair(&item, *holder);
    }
  }
  return std::nullopt;
}

// Tries the locks until they are taken or the time is up.
std::optional<std::string> TakeLocks(std::vector<Wanted>& wanted, int waitSeconds,
                                     const std::function<void(const std::string&)>& waiting) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
  bool told = false;
  int holderGone = 0;
  while (const auto blocked = TryLocks(wanted)) {
    // A lock whose holder the kernel no longer lists was let go a moment
    // ago: the run that held it has just ended, and the directories are
    // free again at the next try.
    if (!blocked->second.pid && holderGone++ < kHolderGoneTries) {
      std::this_thread::sleep_for(kHolderGoneWait);
      continue;
    }
    const std::string message = InUseMessage(blocked->first->label, blocked->second);
    if (std::chrono::steady_clock::now() >= limit) return message;
    if (!told) {
      waiting(message + "; waiting up to " + std::to_string(waitSeconds) + " s");
      told = true;
    }
    std::this_thread::sleep_for(kRetryEvery);
  }
  for (Wanted& item : wanted)
    if (item.dir) held.push_back({std::move(item.dir), item.identity, item.exclusive});
  return std::nullopt;
}

}  // namespace

std::optional<std::string> LockDirectories(const std::vector<DirectoryToLock>& directories, int waitSeconds,
                                           const std::function<void(const std::string&)>& waiting) {
  UnlockDirectories();
  std::vector<Wanted> wanted = DirectoriesToLock(directories);
  return TakeLocks(wanted, waitSeconds, waiting);
}

std::optional<std::string> LockDirectory(int dirFd, const std::string& label, int waitSeconds) {
  Identity identity;
  if (!IdentityOfFd(dirFd, identity) || HoldsExclusively(identity)) return std::nullopt;
  // A directory held shared is locked again through the same open file: a
  // second opening would stand against the first.
  const auto shared = std::find_if(held.begin(), held.end(), [&](const Held& lock) { return lock.identity == identity; });
  Fd own;
  if (shared == held.end()) {
    own = Fd(openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!own) return std::nullopt;
  }
  const int fd = shared != held.end() ? shared->dir.Get() : own.Get();
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
  int holderGone = 0;
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) return std::nullopt;  // a file system without locks
    const Holder holder = HolderOf(identity);
    if (!holder.pid && holderGone++ < kHolderGoneTries) {
      std::this_thread::sleep_for(kHolderGoneWait);
      continue;
    }
    if (std::chrono::steady_clock::now() >= limit) {
      // A lock that failed to change may have been let go on the way.
      if (shared != held.end()) flock(fd, LOCK_SH | LOCK_NB);
      return InUseMessage(label, holder);
    }
    std::this_thread::sleep_for(kRetryEvery);
  }
  if (shared != held.end()) shared->exclusive = true;
  else held.push_back({std::move(own), identity, true});
  return std::nullopt;
}

void UnlockDirectories() { held.clear(); }

std::string PathOfDirectory(int dirFd) {
  char path[PATH_MAX];
  const ssize_t length = readlink(AnchoredPath(dirFd, "").c_str(), path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : "a directory";
}

}  // namespace host
