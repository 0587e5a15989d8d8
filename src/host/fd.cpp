// Descriptors that close themselves.
#include "host/fd.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace host {

void Fd::Reset(int fd) {
  // A negative value means nothing is held, so only a real descriptor is closed before the new one
  // is taken.
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
}

// A negative fd, or a failed fcntl, gives an Fd that tests false.
Fd Duplicate(int fd) { return Fd(fd < 0 ? -1 : fcntl(fd, F_DUPFD_CLOEXEC, 0)); }

bool WriteFully(int fd, const char* data, std::size_t count) {
  while (count > 0) {
    const ssize_t put = write(fd, data, count);
    if (put < 0 && errno == EINTR) continue;
    // A write of 0 is taken as failure, since retrying it could loop forever.
    if (put <= 0) return false;
    data += put;
    count -= static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace host
