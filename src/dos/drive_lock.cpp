// The run's lock on its drives.
#include "dos/drive_lock.h"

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
#include <vector>

#include "dos/dos_state.h"
#include "dos/host_root.h"

namespace dos {
namespace {

using detail::Fd;
using detail::HostIdentity;
using detail::State;

constexpr auto kRetryEvery = std::chrono::milliseconds(100);
constexpr int kHolderGoneTries = 20;
constexpr auto kHolderGoneWait = std::chrono::milliseconds(5);
constexpr int kMaxDepth = 4096;

// The locks the run holds; never destroyed, as a program may end with them.
auto& held = *new std::vector<Fd>;

// A directory to lock: its handle open for reading, how it is locked, and
// for a message the drive it belongs to.
struct Wanted {
  Fd dir;
  HostIdentity identity;
  bool exclusive = false;
  int drive = 0;
};

bool Contains(const std::vector<Wanted>& wanted, const HostIdentity& identity) {
  for (const Wanted& item : wanted)
    if (item.identity == identity) return true;
  return false;
}

// Every mapped drive's directory, exclusively, and each directory above
// them, shared. A directory above that cannot be read (a home directory
// others may only pass through) is left out.
std::vector<Wanted> DirectoriesToLock() {
  std::vector<Wanted> wanted;
  for (int number = 0; number < 26; ++number) {
    const auto& drive = State().drives[number];
    struct stat info {};
    if (!drive.mapped || !drive.root || fstat(drive.root.Get(), &info) != 0) continue;
    if (Contains(wanted, detail::IdentityOf(info))) continue;
    Fd dir(openat(drive.root.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir) wanted.push_back({std::move(dir), detail::IdentityOf(info), true, number});
  }
  const std::size_t drives = wanted.size();
  for (std::size_t k = 0; k < drives; ++k) {
    Fd current = detail::Duplicate(State().drives[wanted[k].drive].root.Get());
    HostIdentity below = wanted[k].identity;
    for (int depth = 0; depth < kMaxDepth && current; ++depth) {
      Fd parent(openat(current.Get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
      struct stat info {};
      if (!parent || fstat(parent.Get(), &info) != 0 || detail::IdentityOf(info) == below) break;
      below = detail::IdentityOf(info);
      if (!Contains(wanted, below)) {
        Fd readable(openat(parent.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (readable) wanted.push_back({std::move(readable), below, false, wanted[k].drive});
      }
      current = std::move(parent);
    }
  }
  return wanted;
}

// The process that holds a lock on a directory, as the kernel lists the
// locks: "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF". 0 when unknown.
pid_t LockHolder(const HostIdentity& identity) {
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
    if (makedev(major, minor) == identity.device && inode == identity.inode && pid != getpid())
      return pid;
  }
  return 0;
}

std::string ProcessName(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name.empty() ? "another program" : name;
}

std::string InUseMessage(const Wanted& blocked, pid_t holder) {
  const auto& drive = State().drives[blocked.drive];
  std::string message = std::string("drive ") + static_cast<char>('A' + blocked.drive) + ": (" +
                        drive.hostRoot + ") is in use by ";
  message += holder ? ProcessName(holder) + " (process " + std::to_string(holder) + ")" : "another run";
  return message;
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

void LockDrives(const std::function<void(const std::string&)>& waiting) {
  UnlockDrives();
  std::vector<Wanted> wanted = DirectoriesToLock();
  const int waitSeconds = State().lockWaitSeconds;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
  bool told = false;
  int holderGone = 0;
  while (const Wanted* blocked = TryLocks(wanted)) {
    // A lock whose holder the kernel no longer lists was let go a moment
    // ago: the run that held it has just ended, and the drives are free
    // again at the next try.
    const pid_t holder = LockHolder(blocked->identity);
    if (!holder && holderGone++ < kHolderGoneTries) {
      std::this_thread::sleep_for(kHolderGoneWait);
      continue;
    }
    if (std::chrono::steady_clock::now() >= limit)
      throw DrivesInUse(InUseMessage(*blocked, holder) +
                        (waitSeconds ? "; gave up after waiting " + std::to_string(waitSeconds) + " s"
                                     : "; try again when it has ended, or set MORVA_LOCK_WAIT"));
    if (!told) {
      waiting(InUseMessage(*blocked, holder) + "; waiting up to " + std::to_string(waitSeconds) + " s");
      told = true;
    }
    std::this_thread::sleep_for(kRetryEvery);
  }
  for (Wanted& item : wanted) held.push_back(std::move(item.dir));
}

void UnlockDrives() { held.clear(); }

}  // namespace dos
