// The layer's host calls that change the disk, and the fault plan that tests
// set on them.
#include "dos/disk_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

namespace dos {
namespace {

struct FaultPlan {
  bool counting = false;
  long failAt = 0;
  int hostError = 0;
  long counted = 0;
  bool happened = false;
  HostCallKind failedKind = HostCallKind::Write;
};

FaultPlan plan;

// Counts a call about to be made; true, with errno set, when it is the one
// that must fail.
bool Refuse(HostCallKind kind) {
  if (!plan.counting) return false;
  ++plan.counted;
  if (plan.counted != plan.failAt) return false;
  plan.happened = true;
  plan.failedKind = kind;
  errno = plan.hostError;
  return true;
}

}  // namespace

void PlanHostFault(long failAt, int hostError) {
  plan = FaultPlan{};
  plan.counting = true;
  plan.failAt = failAt;
  plan.hostError = hostError;
}

void EndHostFaultPlan() { plan = FaultPlan{}; }

long HostCallsCounted() { return plan.counted; }

bool HostFaultHappened() { return plan.happened; }

HostCallKind HostFaultKind() { return plan.failedKind; }

}  // namespace dos

namespace dos::detail {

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

int HostCreateTemp(std::string& pathTemplate) {
  if (Refuse(HostCallKind::Create)) return -1;
  return mkostemp(pathTemplate.data(), O_CLOEXEC);
}

int HostCreate(const std::string& path, int flags, mode_t mode) {
  if (Refuse(HostCallKind::Create)) return -1;
  return open(path.c_str(), flags | O_CREAT | O_CLOEXEC, mode);
}

int HostRename(const std::string& from, const std::string& to) {
  if (Refuse(HostCallKind::Rename)) return -1;
  return rename(from.c_str(), to.c_str());
}

int HostRenameNoReplace(const std::string& from, const std::string& to) {
  if (Refuse(HostCallKind::Rename)) return -1;
  return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
}

int HostLink(const std::string& from, const std::string& to) {
  if (Refuse(HostCallKind::Rename)) return -1;
  return link(from.c_str(), to.c_str());
}

int HostClose(int fd) {
  // A close that fails has still released the file.
  const int result = close(fd);
  if (Refuse(HostCallKind::Close)) return -1;
  return result;
}

}  // namespace dos::detail
