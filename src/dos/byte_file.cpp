// Untyped files of one-byte records.
#include "dos/byte_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "dos/disk_calls.h"
#include "dos/dos_attributes.h"
#include "dos/host_directory.h"
#include "dos/host_file.h"
#include "dos/io_result.h"

namespace dos {

struct ByteFile::State {
  std::string path;
  int fd = -1;  // the open file, or the new file while it is written
  bool replacing = false;
  bool damaged = false;  // a write to a new file failed: it must not take the name
  bool changed = false;  // the open file's size or date changed: listings must be read again
  std::string hostDir;   // the directory of an open existing file
  detail::Replacement replacement;

  bool Ready() {
    if (IoPending()) return false;
    if (fd < 0) {
      SetIoError(kFileNotOpen);
      return false;
    }
    return true;
  }

  void Drop() {
    if (replacing) {
      detail::AbandonReplacement(replacement);
    } else if (fd >= 0) {
      detail::HostClose(fd);
    }
    if (changed) detail::ForgetSnapshot(hostDir);
    fd = -1;
    replacing = false;
    damaged = false;
    changed = false;
  }
};

ByteFile::ByteFile() : state_(std::make_unique<State>()) {}

ByteFile::~ByteFile() { state_->Drop(); }

void ByteFile::Assign(const std::string& path) {
  state_->Drop();
  state_->path = path;
}

const std::string& ByteFile::Path() const { return state_->path; }

bool ByteFile::IsOpen() const { return state_->fd >= 0; }

void ByteFile::Reset(bool readOnly) {
  if (!detail::CloseBeforeOpening(*this)) return;
  int fd = -1;
  if (const int error = detail::OpenExisting(state_->path, !readOnly, fd, &state_->hostDir))
    return SetIoError(error);
  state_->fd = fd;
}

void ByteFile::Rewrite() {
  if (!detail::CloseBeforeOpening(*this)) return;
  State& s = *state_;
  if (const int error = detail::BeginReplacement(s.path, s.replacement)) return SetIoError(error);
  s.fd = s.replacement.fd;
  s.replacing = true;
}

void ByteFile::Close() {
  State& s = *state_;
  if (!s.Ready()) return;
  if (!s.replacing) {
    const int error = detail::HostClose(s.fd) == 0 ? 0 : detail::DosErrorOf(errno, kDiskWriteError);
    s.fd = -1;
    s.Drop();
    if (error) SetIoError(error);
    return;
  }
  if (s.damaged) {
    s.Drop();
    return SetIoError(kDiskWriteError);
  }
  const int error = detail::FinishReplacement(s.replacement);
  s.fd = -1;
  s.replacing = false;
  if (error) SetIoError(error);
}

void ByteFile::Discard() { state_->Drop(); }

std::size_t ByteFile::BlockRead(void* buffer, std::size_t count) {
  State& s = *state_;
  if (!s.Ready()) return 0;
  std::size_t total = 0;
  auto* bytes = static_cast<char*>(buffer);
  while (total < count) {
    const ssize_t got = read(s.fd, bytes + total, count - total);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      SetIoError(kDiskReadError);
      break;
    }
    if (got == 0) break;  // a short read at the end is no error
    total += static_cast<std::size_t>(got);
  }
  return total;
}

std::size_t ByteFile::BlockWrite(const void* buffer, std::size_t count) {
  State& s = *state_;
  if (!s.Ready()) return 0;
  std::size_t written = 0;
  s.changed = true;
  // A full disk takes fewer bytes than were given; that is a write error too.
  if (const int error = detail::WriteAll(s.fd, static_cast<const char*>(buffer), count, written)) {
    if (s.replacing) s.damaged = true;
    SetIoError(error);
  }
  return written;
}

void ByteFile::Seek(std::int32_t position) {
  State& s = *state_;
  if (!s.Ready()) return;
  if (position < 0 || lseek(s.fd, position, SEEK_SET) < 0) SetIoError(kDiskReadError);
}

std::int32_t ByteFile::FilePos() {
  State& s = *state_;
  if (!s.Ready()) return 0;
  const off_t position = lseek(s.fd, 0, SEEK_CUR);
  return static_cast<std::int32_t>(position < 0 ? 0 : position > INT32_MAX ? INT32_MAX : position);
}

std::int32_t ByteFile::FileSize() {
  State& s = *state_;
  if (!s.Ready()) return 0;
  struct stat info {};
  if (fstat(s.fd, &info) != 0) {
    SetIoError(kDiskReadError);
    return 0;
  }
  return static_cast<std::int32_t>(info.st_size > INT32_MAX ? INT32_MAX : info.st_size);
}

bool ByteFile::Eof() {
  if (!state_->Ready()) return true;
  return FilePos() >= FileSize();
}

int ByteFile::GetFTime(std::uint32_t& dosTime) {
  State& s = *state_;
  if (s.fd < 0) return kInvalidHandle;
  struct stat info {};
  if (fstat(s.fd, &info) != 0) return kAccessDenied;
  dosTime = detail::PackDosTime(info.st_mtime);
  return 0;
}

int ByteFile::SetFTime(std::uint32_t dosTime) {
  State& s = *state_;
  if (s.fd < 0) return kInvalidHandle;
  const struct timespec times[2] = {{0, UTIME_OMIT}, {detail::UnpackDosTime(dosTime), 0}};
  if (futimens(s.fd, times) != 0) return kAccessDenied;
  s.changed = true;
  return 0;
}

void ByteFile::Erase() {
  if (IoPending()) return;
  if (IsOpen()) return SetIoError(kAccessDenied);
  if (const int error = detail::EraseFile(state_->path)) SetIoError(error);
}

}  // namespace dos
