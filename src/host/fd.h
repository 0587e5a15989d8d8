// An open file descriptor that closes itself, a second one of the same open
// file or directory, and the plain write of all of a buffer.
#pragma once

#include <cstddef>

namespace host {

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Reset(); }
  Fd(Fd&& other) noexcept : fd_(other.Release()) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

  int Get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void Reset(int fd = -1);

 private:
  int fd_ = -1;
};

// A second descriptor of the same open directory or file (close-on-exec).
Fd Duplicate(int fd);

// Writes all bytes with the plain call, retrying after interruptions: for
// the program's own files (its journal, its scratch copies), which no
// fault plan counts (disk_calls.h). False when not all were written.
bool WriteFully(int fd, const char* data, std::size_t count);

}  // namespace host
