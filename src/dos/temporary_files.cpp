// The table of the layer's open temporary files, made for signal handlers:
// fixed slots of plain bytes, each filled while every signal is blocked and
// freed by clearing its mark alone.
#include "dos/temporary_files.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "dos/disk_calls.h"
#include "dos/host_directory.h"

namespace dos {
namespace {

// More than a run ever has open at once: a file being written, a backup
// being copied, a dictionary being written back and a file being copied.
// A run that needs more is told that too many files are open, as DOS would.
constexpr int kSlots = 16;

struct Slot {
  volatile sig_atomic_t used;
  char path[PATH_MAX];
};

Slot slots[kSlots];

// Blocks every signal while the table changes, so that a handler never
// meets a slot half written, nor a temporary file that exists without its
// slot.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &previous_);
  }
  ~SignalsBlocked() {
    const int savedErrno = errno;
    sigprocmask(SIG_SETMASK, &previous_, nullptr);
    errno = savedErrno;
  }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace

void RemoveTemporaryFiles() {
  for (const Slot& slot : slots)
    if (slot.used) unlink(slot.path);
}

namespace detail {

int CreateTemporaryFile(const std::string& hostDir, std::string& tempPath) {
  std::string path = JoinHost(hostDir, ".morva-XXXXXX");
  if (path.size() >= PATH_MAX) {
    errno = ENAMETOOLONG;
    return -1;
  }
  SignalsBlocked blocked;
  Slot* freeSlot = nullptr;
  for (Slot& slot : slots) {
    if (!slot.used) {
      freeSlot = &slot;
      break;
    }
  }
  if (!freeSlot) {
    errno = EMFILE;
    return -1;
  }
  const int fd = HostCreateTemp(path);
  if (fd < 0) return -1;
  std::memcpy(freeSlot->path, path.c_str(), path.size() + 1);
  freeSlot->used = 1;
  tempPath = path;
  return fd;
}

void ForgetTemporaryFile(const std::string& tempPath) {
  for (Slot& slot : slots) {
    if (slot.used && tempPath == slot.path) {
      slot.used = 0;
      return;
    }
  }
}

}  // namespace detail
}  // namespace dos
