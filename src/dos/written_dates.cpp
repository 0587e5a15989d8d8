// Dating what a run writes by the run's clock.
#include "dos/written_dates.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "dos/machine.h"

namespace dos::detail {

namespace {

// The access time stays; the modification time is the run's clock.
bool TimesNow(struct timespec (&times)[2]) {
  const std::optional<std::time_t> now = WrittenTime();
  if (!now) return false;
  times[0] = {0, UTIME_OMIT};
  times[1] = {*now, 0};
  return true;
}

}  // namespace

void DateWrittenFile(int fd) {
  struct timespec times[2];
  if (TimesNow(times)) futimens(fd, times);
}

void DateChangedEntry(int dirFd, const std::string& name) {
  struct timespec times[2];
  if (TimesNow(times)) utimensat(dirFd, name.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

}  // namespace dos::detail
