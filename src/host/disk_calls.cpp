// The host calls that change the disk, and the fault plan that tests
// set on them.
#include "host/disk_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

namespace host {
namespace {

// One plan for the whole process, shared by every call here. counted numbers the calls from 1
// across all kinds, so with failAt 3 a write, a create and then a rename make the rename fail. A
// failAt or actAt of 0 never matches, because counted is at least 1 once a call is counted.
struct FaultPlan {
  bool counting = false;
  long failAt = 0;
  int hostError = 0;
  long counted = 0;
  bool happened = false;
  HostCallKind failedKind = HostCallKind::Write;
  long actAt = 0;
  std::function<void()> action;
};

// PlanHostFault replaces the plan whole and EndHostFaultPlan resets it, so counting starts again
// from zero on each new plan.
FaultPlan plan;

// Counts a call about to be made; true, with errno set, when it is the one
// that must fail.
bool Refuse(HostCallKind kind) {
  if (!plan.counting) return false;
  ++plan.counted;
  // The action runs before the fault check, so when actAt equals failAt the action happens first
  // and the call is then refused.
  if (plan.counted == plan.actAt && plan.action) plan.action();
  // Only the call with that exact number fails; later calls go ahead and are still counted.
  if (plan.counted != plan.failAt) return false;
  plan.happened = true;
  plan.failedKind = kind;
  // Callers read errno as they would after the real call failing.
  errno = plan.hostError;
  return true;
}

}  // namespace

void PlanHostFault(long failAt, int hostError) {
  // This also clears any action set before, so PlanHostAction must come after PlanHostFault.
  plan = FaultPlan{};
  plan.counting = true;
  plan.failAt = failAt;
  plan.hostError = hostError;
}

// This does not start counting: without a plan from PlanHostFault, Refuse returns early and the
// action never runs.
void PlanHostAction(long at, std::function<void()> action) {
  plan.actAt = at;
  plan.action = std::move(action);
}

void EndHostFaultPlan() { plan = FaultPlan{}; }

long HostCallsCounted() { return plan.counted; }

bool HostFaultHappened() { return plan.happened; }

HostCallKind HostFaultKind() { return plan.failedKind; }


ssize_t HostWrite(int fd, const void* data, std::size_t count) {
  if (Refuse(HostCallKind::Write)) return -1;
  return write(fd, data, count);
}

int HostSync(int fd) {
  if (Refuse(HostCallKind::Write)) return -1;
  return fsync(fd);
}

int HostReserve(int fd, off_t offset, off_t length) {
  if (Refuse(HostCallKind::Write)) return -1;
  return fallocate(fd, 0, offset, length);
}

int HostTruncate(int fd, off_t length) {
  if (Refuse(HostCallKind::Write)) return -1;
  return ftruncate(fd, length);
}

int HostCreateUnnamed(int dirFd, mode_t mode) {
  if (Refuse(HostCallKind::Create)) return -1;
  return openat(dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
}

int HostCreateAt(int dirFd, const std::string& name, int flags, mode_t mode) {
  if (Refuse(HostCallKind::Create)) return -1;
  return openat(dirFd, name.c_str(), flags | O_CREAT | O_CLOEXEC, mode);
}

int HostRenameAt(int fromDir, const std::string& from, int toDir, const std::string& to) {
  if (Refuse(HostCallKind::Rename)) return -1;
  return renameat(fromDir, from.c_str(), toDir, to.c_str());
}

int HostRenameNoReplaceAt(int fromDir, const std::string& from, int toDir, const std::string& to) {
  if (Refuse(HostCallKind::Rename)) return -1;
  return renameat2(fromDir, from.c_str(), toDir, to.c_str(), RENAME_NOREPLACE);
}

int HostLinkAt(int fromDir, const std::string& from, int toDir, const std::string& to) {
  if (Refuse(HostCallKind::Rename)) return -1;
  return linkat(fromDir, from.c_str(), toDir, to.c_str(), 0);
}

int HostExchangeAt(int dir, const std::string& first, const std::string& second) {
  if (Refuse(HostCallKind::Rename)) return -1;
  return renameat2(dir, first.c_str(), dir, second.c_str(), RENAME_EXCHANGE);
}

int HostLinkOpenFile(int fd, int toDir, const std::string& to) {
  if (Refuse(HostCallKind::Rename)) return -1;
  // The file's own entry in /proc names the open file, not a path: the one
  // way to link it that needs no privilege.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  // AT_SYMLINK_FOLLOW makes linkat link the open file that the /proc entry leads to, not the entry
  // itself.
  return linkat(AT_FDCWD, self.c_str(), toDir, to.c_str(), AT_SYMLINK_FOLLOW);
}

int WriteAll(int fd, const char* data, std::size_t count, std::size_t& written) {
  // written counts progress even on failure: for count 10, a first write of 6 and a refused second
  // write give ENOSPC with written 6.
  written = 0;
  while (written < count) {
    const ssize_t put = HostWrite(fd, data + written, count - written);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    // A write that takes nothing would loop forever, so it is reported as a full disk.
    if (put == 0) return ENOSPC;
    written += static_cast<std::size_t>(put);
  }
  return 0;
}

int HostClose(int fd) {
  // A close that fails has still released the file.
  const int result = close(fd);
  // The fault is checked only after the real close, so a planned failure still frees the
  // descriptor, and the caller must not close it again after -1.
  if (Refuse(HostCallKind::Close)) return -1;
  return result;
}

}  // namespace host
