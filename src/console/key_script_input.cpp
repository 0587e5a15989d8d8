// Where a run's key script comes from: MORVA_KEYS, MORVA_KEYS_FILE or a
// standard input that is neither a terminal nor /dev/null. A script that is
// all there (a string, a regular file) is read and checked before the
// program starts; a pipe or a device is read as the program wants its keys,
// since it may never end.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "console/key_script_stream.h"
#include "console/key_source.h"
#include "console/screen_start.h"

namespace crt {

namespace {

[[noreturn]] void CannotRead(const std::string& name, int error) {
  throw StartError("cannot read key script " + name + ": " + std::strerror(error));
}

// The whole of a regular file, read no further than the limit allows.
std::string ReadWhole(int fd, const std::string& name) {
  std::string text;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) CannotRead(name, errno);
    if (got == 0) return text;
    text.append(buffer, static_cast<std::size_t>(got));
    if (text.size() > kKeyScriptLimit) throw StartError(KeyScriptTooLong(name));
  }
}

// The keys of an open descriptor: whole when it is a regular file, else as
// they are wanted. An owned descriptor is closed when it is no longer read.
std::unique_ptr<KeySource> KeysFrom(int fd, bool owned, const std::string& name) {
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    const int error = errno;
    if (owned) close(fd);
    CannotRead(name, error);
  }
  if (S_ISDIR(info.st_mode)) {
    if (owned) close(fd);
    CannotRead(name, EISDIR);
  }
  if (!S_ISREG(info.st_mode)) return MakeStreamKeySource(fd, owned, name);
  std::string text;
  try {
    if (static_cast<std::size_t>(info.st_size) > kKeyScriptLimit) throw StartError(KeyScriptTooLong(name));
    text = ReadWhole(fd, name);
  } catch (...) {
    if (owned) close(fd);
    throw;
  }
  if (owned) close(fd);
  return MakeScriptKeySource(text);
}

// Whether fd is /dev/null: a standard input that a launcher or the shell
// gave (`morvain </dev/null`, or none at all) is no script of the user's,
// so the keys come from the keyboard.
bool IsNullDevice(int fd) {
  struct stat info {}, null {};
  return fstat(fd, &info) == 0 && S_ISCHR(info.st_mode) && stat("/dev/null", &null) == 0 &&
         S_ISCHR(null.st_mode) && info.st_rdev == null.st_rdev;
}

}  // namespace

std::unique_ptr<KeySource> OpenKeyScript() {
  // An environment string is far shorter than a script may be.
  if (const char* script = std::getenv("MORVA_KEYS")) return MakeScriptKeySource(script);
  if (const char* path = std::getenv("MORVA_KEYS_FILE")) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) CannotRead(path, errno);
    return KeysFrom(fd, true, path);
  }
  if (!isatty(STDIN_FILENO) && !IsNullDevice(STDIN_FILENO))
    return KeysFrom(STDIN_FILENO, false, "from standard input");
  return nullptr;
}

}  // namespace crt
