// Printer devices over host files, device nodes and FIFOs.
#include "dos/printer_device.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>

#include "changes/preview_copies.h"
#include "dos/dos_names.h"
#include "dos/dos_state.h"
#include "dos/file_steps.h"
#include "host/disk_calls.h"
#include "host/root.h"

namespace dos::detail {

bool IsPrinterDevice(const std::string& dosPath, std::string& device) {
  std::string path = dosPath;
  // "LPT1:" names the device as well.
  if (path.size() > 2 && path.back() == ':') path.pop_back();
  const std::size_t slash = path.find_last_of("\\/:");
  std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  name = UpperName(name.substr(0, name.find('.')));
  for (const char* known : {"PRN", "LPT1", "LPT2", "COM1", "COM2", "COM3", "COM4"}) {
    if (name == known) {
      device = name;
      return true;
    }
  }
  return false;
}

namespace {

constexpr int kPrinterFlags = O_WRONLY | O_APPEND | O_NONBLOCK;

// The default file in the start directory. It is made exclusively, so that
// a link that appears meanwhile is never followed; a link already there is
// followed only as the link rule allows.
int OpenDefaultPrinterFile(const std::string& name) {
  const int dir = State().startDir.Get();
  for (int attempt = 0; attempt < 2; ++attempt) {
    struct stat info {};
    if (fstatat(dir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return -1;
      const int fd = host::HostCreateAt(dir, name, kPrinterFlags | O_EXCL | O_NOFOLLOW, 0666);
      if (fd >= 0 || errno != EEXIST) return fd;
      continue;
    }
    if (!S_ISLNK(info.st_mode)) return host::OpenAt(dir, name, kPrinterFlags);
    host::Place end;
    if (!host::FollowLink(dir, name, end, info)) {
      errno = EACCES;
      return -1;
    }
    return host::OpenPlace(end, kPrinterFlags);
  }
  return -1;
}

}  // namespace

int OpenPrinter(const std::string& device) {
  if (changes::PreviewActive()) return changes::PreviewPrinter(device);
  const std::string variable = "MORVA_" + device;
  if (const char* path = std::getenv(variable.c_str()); path && *path)
    return host::HostCreateAt(AT_FDCWD, path, kPrinterFlags, 0666);
  std::string port = device;
  if (device == "PRN") {
    if (const char* path = std::getenv("MORVA_LPT1"); path && *path)
      return host::HostCreateAt(AT_FDCWD, path, kPrinterFlags, 0666);
    port = "LPT1";
  }
  return OpenDefaultPrinterFile(port + ".PRN");
}

int WriteToDevice(int fd, const char* data, std::size_t count) {
  // A FIFO whose spooler has gone raises SIGPIPE, which would end the
  // program. The signal is held back during the write, and one that the
  // write raised is taken, so that the write reports a failure instead.
  sigset_t pipeSignal, previousMask, pendingBefore;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  sigpending(&pendingBefore);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previousMask);
  std::size_t written = 0;
  const int error = WriteAll(fd, data, count, written);
  sigset_t pendingAfter;
  sigpending(&pendingAfter);
  if (sigismember(&pendingAfter, SIGPIPE) && !sigismember(&pendingBefore, SIGPIPE)) {
    const struct timespec noWait {};
    sigtimedwait(&pipeSignal, nullptr, &noWait);
  }
  pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
  return error;
}

}  // namespace dos::detail
