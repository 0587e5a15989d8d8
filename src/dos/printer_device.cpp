// Printer devices over host files, device nodes and FIFOs.
#include "dos/printer_device.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>

#include "changes/drive_changes.h"
#include "changes/preview_copies.h"
#include "dos/dos_changes.h"
#include "dos/dos_names.h"
#include "dos/dos_state.h"
#include "dos/file_steps.h"
#include "host/disk_calls.h"
#include "host/root.h"
#include "host/substitution.h"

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

// Opens a file for appending where a resolved name leads, making it there
// exclusively when it is missing, so that a link that appears meanwhile is
// never followed; a link already there is followed only as the link rule
// allows (host/root.h), and one it does not follow keeps the name taken.
int OpenForAppending(const host::Target& target) {
  if (target.exists) return host::OpenBytes(target.Real(), kPrinterFlags);
  return host::HostCreateAt(target.place.dir.Get(), target.place.name, kPrinterFlags | O_EXCL | O_NOFOLLOW, 0666);
}

// The default file in the start directory, which lies on no drive: only
// when every letter is taken by other directories.
int OpenOffTheDrives(const std::string& name) {
  int fd = -1;
  // A file made in the moment between the look and the making is looked at
  // again.
  for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
    host::Target target;
    target.place.dir = host::Duplicate(State().startDir.Get());
    target.exists = host::TakeEntry(target.place.dir.Get(), name, target);
    target.place.name = name;
    fd = OpenForAppending(target);
    if (fd < 0 && errno != EEXIST) break;
  }
  return fd;
}

// The default file in the start directory on its drive, as a change there.
int OpenOnTheDrive(const std::string& name, std::optional<changes::ChangedName>& change) {
  const DosState& state = State();
  const changes::ChangedName printed{state.startDrive, state.startRoute, name,
                                     state.startDosDir + (state.startDosDir.back() == '\\' ? "" : "\\") + name};
  host::Target target;
  if (!changes::ResolveChangedName(printed, target)) {
    errno = ENOENT;
    return -1;
  }
  if (BeginDosChange(printed, target) != 0) {
    changes::EndChange(printed);
    errno = EIO;
    return -1;
  }
  int fd = OpenForAppending(target);
  // A file made in the moment between the look and the making is looked at
  // again.
  if (fd < 0 && errno == EEXIST && changes::ResolveChangedName(printed, target)) fd = OpenForAppending(target);
  if (fd < 0) {
    const int error = errno;
    changes::EndChange(printed);
    errno = error;
    return -1;
  }
  change = printed;
  return fd;
}

}  // namespace

int OpenPrinter(const std::string& device, std::optional<changes::ChangedName>& change, std::string& where) {
  // What a preview prints to a host path of the user's goes to memory; a
  // file on a drive takes it in the preview's copy, as any change does.
  const std::string variable = "MORVA_" + device;
  const char* path = std::getenv(variable.c_str());
  std::string port = device;
  if ((!path || !*path) && device == "PRN") {
    path = std::getenv("MORVA_LPT1");
    port = "LPT1";
  }
  const bool onTheDrive = (!path || !*path) && State().startDrive >= 0;
  const std::string name = port + ".PRN";
  where = path && *path ? path : State().startHostDir + "/" + name;
  if (changes::PreviewActive() && !onTheDrive) return changes::PreviewPrinter(device);
  if (path && *path) return host::HostCreateAt(AT_FDCWD, path, kPrinterFlags, 0666);
  if (!onTheDrive) return OpenOffTheDrives(name);
  return OpenOnTheDrive(name, change);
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
  const int writeError = errno;
  sigset_t pendingAfter;
  sigpending(&pendingAfter);
  if (sigismember(&pendingAfter, SIGPIPE) && !sigismember(&pendingBefore, SIGPIPE)) {
    const struct timespec noWait {};
    sigtimedwait(&pipeSignal, nullptr, &noWait);
  }
  pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
  errno = writeError;
  return error;
}

}  // namespace dos::detail
