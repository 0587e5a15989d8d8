// DOS attribute bytes and dates over host files.
#include "dos/dos_attributes.h"

#include <fcntl.h>
#include <unistd.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "dos/file_attr.h"
#include "host/file_marks.h"
#include "host/place.h"

namespace dos::detail {
namespace {

constexpr const char* kAttributeName = host::kMarksAttribute;
constexpr std::uint8_t kStoredBits = kHidden | kSystem | kArchive;
// A directory's host permissions say nothing about it to DOS (an AutoCAD
// directory the user may not write is still searched), so its read-only mark
// lives in the extended attribute too, as under the emulators.
constexpr std::uint8_t kDirectoryStoredBits = kStoredBits | kReadOnly;

// The value DOS emulators store is the text "0x" and hex digits; some write a
// NUL and binary data after it. Only the leading number counts; anything
// unreadable counts as no value at all.
bool ParseStoredAttributes(char* value, ssize_t length, std::uint8_t& stored) {
  if (length <= 0) return false;
  value[length] = '\0';
  const char* text = value;
  while (*text == ' ') ++text;
  int base = 10;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text += 2;
    base = 16;
  }
  char* end = nullptr;
  const unsigned long number = std::strtoul(text, &end, base);
  if (end == text) return false;
  stored = static_cast<std::uint8_t>(number);
  return true;
}

// The stored value of an entry named in an open directory, read by a path
// anchored at that directory: through the directory's own handle for an
// empty name, and never through a link at its end.
bool ReadStoredAttributes(int dirFd, const std::string& name, std::uint8_t& stored) {
  char value[128];
  const std::string path = host::AnchoredPath(dirFd, name);
  const ssize_t length = name.empty() ? getxattr(path.c_str(), kAttributeName, value, sizeof value - 1)
                                      : lgetxattr(path.c_str(), kAttributeName, value, sizeof value - 1);
  return ParseStoredAttributes(value, length, stored);
}

int WriteStoredAttributes(int dirFd, const std::string& name, const char* text, std::size_t length) {
  const std::string path = host::AnchoredPath(dirFd, name);
  return name.empty() ? setxattr(path.c_str(), kAttributeName, text, length, 0)
                      : lsetxattr(path.c_str(), kAttributeName, text, length, 0);
}

// Changes the permissions of a file named in an open directory, never
// through a link: the file is opened as a path first, and changed through
// that opening.
int ChangeMode(int dirFd, const std::string& name, mode_t mode) {
  const host::Fd file(host::OpenAt(dirFd, name, O_PATH));
  struct stat info {};
  if (!file || fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return chmod(host::AnchoredPath(file.Get(), "").c_str(), mode);
}

}  // namespace

bool IsReadOnly(int dirFd, const std::string& name, const struct stat& info) {
  if ((info.st_mode & S_IWUSR) == 0) return true;
  return S_ISREG(info.st_mode) && faccessat(dirFd, name.c_str(), W_OK, AT_EACCESS) != 0;
}

std::uint8_t HostAttributes(int dirFd, const std::string& name, const struct stat& info) {
  std::uint8_t stored = 0;
  const bool hasStored = ReadStoredAttributes(dirFd, name, stored);
  if (S_ISDIR(info.st_mode)) return kDirectory | (hasStored ? stored & kDirectoryStoredBits : 0);
  // A file no DOS program has marked counts as changed since the last backup.
  std::uint8_t attr = kArchive;
  if (hasStored) attr = stored & kStoredBits;
  if (IsReadOnly(dirFd, name, info)) attr |= kReadOnly;
  return attr;
}

std::uint8_t HostDirectoryAttributes(int fd) {
  char value[128];
  std::uint8_t stored = 0;
  if (fd < 0 || !ParseStoredAttributes(value, fgetxattr(fd, kAttributeName, value, sizeof value - 1), stored))
    return kDirectory;
  return kDirectory | (stored & kDirectoryStoredBits);
}

int SetHostAttributes(int dirFd, const std::string& name, const struct stat& info, std::uint8_t attr) {
  const bool directory = S_ISDIR(info.st_mode);
  if ((attr & kVolumeLabel) || ((attr & kDirectory) && !directory)) return 5;

  std::uint8_t stored = 0;
  const bool hasStored = ReadStoredAttributes(dirFd, name, stored);
  const std::uint8_t wanted = attr & (directory ? kDirectoryStoredBits : kStoredBits);
  const std::uint8_t absentMeans = directory ? 0 : kArchive;
  const bool needsValue = hasStored || wanted != absentMeans;

  auto writeStored = [&]() -> int {
    if (!needsValue) return 0;
    char text[16];
    // The whole attribute byte is stored, as DOS emulators store it; only
    // hidden, system and archive are read back from it.
    const unsigned whole = (attr & (kReadOnly | kStoredBits)) | (directory ? kDirectory : 0);
    const int length = std::snprintf(text, sizeof text, "0x%x", whole);
    if (WriteStoredAttributes(dirFd, name, text, static_cast<std::size_t>(length)) == 0) return 0;
    // Without extended attributes the file system shows every file as
    // changed; only hidden and system (and a directory's read-only mark)
    // are then refused.
    if (errno == ENOTSUP && (wanted & (kHidden | kSystem | (directory ? kReadOnly : 0))) == 0)
      return 0;
    return 5;
  };

  if (directory) return writeStored();
  const mode_t mode = info.st_mode & 07777;
  const bool makeReadOnly = (attr & kReadOnly) != 0;
  if (makeReadOnly) {
    // The stored value goes first: a file that is already read-only takes
    // no extended attribute from an owner who is not root, so it is made
    // writable for the moment, as DOS changes a read-only file's marks too.
    if ((mode & S_IWUSR) == 0 && ChangeMode(dirFd, name, mode | S_IWUSR) != 0) return 5;
    const int error = writeStored();
    if (ChangeMode(dirFd, name, mode & ~static_cast<mode_t>(0222)) != 0) return 5;
    return error;
  }
  if ((mode & S_IWUSR) == 0 && ChangeMode(dirFd, name, mode | S_IWUSR) != 0) return 5;
  return writeStored();
}

std::uint32_t PackDosTime(std::time_t hostTime) {
  struct tm local {};
  localtime_r(&hostTime, &local);
  int year = local.tm_year + 1900;
  if (year < 1980) return 0x0021u << 16;  // DOS's first day, 1980-01-01 at 00:00:00
  if (year > 2107) {
    year = 2107;
    local = tm{};
    local.tm_mon = 11;
    local.tm_mday = 31;
    local.tm_hour = 23;
    local.tm_min = 59;
    local.tm_sec = 58;
  }
  const std::uint32_t date = static_cast<std::uint32_t>(((year - 1980) << 9) |
                                                        ((local.tm_mon + 1) << 5) | local.tm_mday);
  const std::uint32_t time =
      static_cast<std::uint32_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  return (date << 16) | time;
}

std::time_t UnpackDosTime(std::uint32_t dosTime) {
  const std::uint32_t date = dosTime >> 16;
  const std::uint32_t time = dosTime & 0xFFFF;
  struct tm local {};
  local.tm_year = static_cast<int>((date >> 9) + 80);
  local.tm_mon = static_cast<int>((date >> 5) & 0x0F) - 1;
  local.tm_mday = static_cast<int>(date & 0x1F);
  local.tm_hour = static_cast<int>(time >> 11);
  local.tm_min = static_cast<int>((time >> 5) & 0x3F);
  local.tm_sec = static_cast<int>((time & 0x1F) * 2);
  local.tm_isdst = -1;
  return mktime(&local);
}

}  // namespace dos::detail
