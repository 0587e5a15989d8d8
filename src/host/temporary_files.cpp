// The table of the program's hidden temporary files, made for signal
// handlers: fixed slots of plain bytes, each filled while every signal is
// blocked and freed by clearing its mark alone.
#include "host/temporary_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

#include "host/disk_calls.h"
#include "host/root.h"

namespace host {
namespace {

// More than a run ever has open at once: a file being written, a backup
// being copied, a dictionary being written back and a file being copied.
// A run that needs more is told that too many files are open (EMFILE).
constexpr int kSlots = 16;
// A random name that is taken is tried again, up to this many times.
constexpr int kNameTries = 64;

struct Slot {
  volatile sig_atomic_t used;
  int dirFd;  // a handle of its own on the file's directory
  char name[NAME_MAX + 1];
};

Slot slots[kSlots];

std::string RandomName() {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[6] = {};
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // Without the kernel's randomness the time and the process still make
    // names that a retry can get past.
    const unsigned long seed = static_cast<unsigned long>(getpid()) ^ static_cast<unsigned long>(clock());
    for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(seed >> (i * 5));
  }
  std::string name = ".morva-";
  for (const unsigned char byte : bytes) name += kLetters[byte % (sizeof kLetters - 1)];
  return name;
}

Slot* FreeSlot() {
  for (Slot& slot : slots)
    if (!slot.used) return &slot;
  errno = EMFILE;
  return nullptr;
}

// Enters a hidden name in a slot; the slot keeps a handle of its own on the
// directory, so that the name can be removed whatever the caller closes.
bool Enter(Slot& slot, int dirFd, const std::string& name, TemporaryName& temp) {
  slot.dirFd = fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
  if (slot.dirFd < 0) return false;
  std::memcpy(slot.name, name.c_str(), name.size() + 1);
  slot.used = 1;
  temp.slot = static_cast<int>(&slot - slots);
  temp.name = name;
  return true;
}

// Makes a hidden name for a file: with an open unnamed file (fd) by linking
// it, else by creating a new file exclusively. Gives the descriptor of a
// created file, 0 for a linked one, or -1.
int MakeHiddenName(int dirFd, int fd, mode_t mode, TemporaryName& temp) {
  SignalsBlocked blocked;
  Slot* slot = FreeSlot();
  if (!slot) return -1;
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    const std::string name = RandomName();
    const int made = fd >= 0 ? HostLinkOpenFile(fd, dirFd, name)
                             : HostCreateAt(dirFd, name, O_RDWR | O_EXCL | O_NOFOLLOW, mode);
    if (made < 0 && errno == EEXIST) continue;
    if (made < 0) return -1;
    if (!Enter(*slot, dirFd, name, temp)) {
      const int savedErrno = errno;
      unlinkat(dirFd, name.c_str(), 0);
      if (fd < 0) close(made);
      errno = savedErrno;
      return -1;
    }
    return made;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

void RemoveTemporaryFiles() {
  for (const Slot& slot : slots)
    if (slot.used) unlinkat(slot.dirFd, slot.name, 0);
}

int CreateTemporaryFile(int dirFd, mode_t mode, TemporaryName& temp) {
  temp = TemporaryName{};
  if (!PortableHostCalls()) {
    const int fd = HostCreateUnnamed(dirFd, mode);
    // A file system without unnamed files says so in one of these ways.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  }
  return MakeHiddenName(dirFd, -1, mode, temp);
}

int NameTemporaryFile(int dirFd, int fd, TemporaryName& temp) {
  if (!temp.name.empty()) return 0;
  return MakeHiddenName(dirFd, fd, 0, temp) < 0 ? -1 : 0;
}

std::string RandomHiddenName() { return RandomName(); }

// Also what keeps a handler from meeting a slot of the table half written,
// or a temporary file that exists without its slot.
SignalsBlocked::SignalsBlocked() {
  sigset_t all;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &previous_);
}

SignalsBlocked::~SignalsBlocked() {
  const int savedErrno = errno;
  sigprocmask(SIG_SETMASK, &previous_, nullptr);
  errno = savedErrno;
}

void ForgetTemporaryFile(TemporaryName& temp) {
  if (temp.slot >= 0) {
    SignalsBlocked blocked;
    Slot& slot = slots[temp.slot];
    slot.used = 0;
    close(slot.dirFd);
  }
  temp = TemporaryName{};
}

void RemoveTemporaryFile(int dirFd, TemporaryName& temp) {
  if (!temp.name.empty()) unlinkat(dirFd, temp.name.c_str(), 0);
  ForgetTemporaryFile(temp);
}

}  // namespace host
