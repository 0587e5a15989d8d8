// The lines of a word list, read a chunk at a time.
#include "word_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Closes the list however the reading ends.
struct OpenFile {
  int fd;
  ~OpenFile() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

// Reads up to 64 KiB at a time and splits the bytes on line breaks, so a line may span chunks. The
// total is checked once per chunk, so reading stops at most one chunk past kWordListLimit.
void ReadWordListLines(const std::string& hostPath,
                       const std::function<void(const std::string& line, int number)>& take) {
  const OpenFile file{open(hostPath.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) throw WordListError{hostPath + ": cannot be read: " + std::strerror(errno)};
  struct stat info {};
  if (fstat(file.fd, &info) != 0) throw WordListError{hostPath + ": cannot be read: " + std::strerror(errno)};
  // A directory can be opened read-only, so it is refused here with EISDIR's message.
  if (S_ISDIR(info.st_mode)) throw WordListError{hostPath + ": cannot be read: " + std::strerror(EISDIR)};
  std::string line;
  int number = 1;
  std::size_t total = 0;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = read(file.fd, buffer, sizeof buffer);
    // A read interrupted by a signal is retried.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw WordListError{hostPath + ": cannot be read: " + std::strerror(errno)};
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
    if (total > kWordListLimit)
      throw WordListError{hostPath + ": a word list is longer than " + std::to_string(kWordListLimit) +
                          " bytes (4 MiB)"};
    for (ssize_t i = 0; i < got; ++i) {
      if (buffer[i] == '\n') {
        take(line, number++);
        line.clear();
        continue;
      }
      // Checked before the byte is appended, so a line of exactly kWordListLineLimit bytes is
      // accepted and one more byte is refused.
      if (line.size() == kWordListLineLimit)
        throw WordListError{hostPath + ":" + std::to_string(number) + ": a line is longer than " +
                            std::to_string(kWordListLineLimit) + " bytes"};
      line += buffer[i];
    }
  }
  // A last line with no break is still given. A list ending in a break adds no empty line.
  if (!line.empty()) take(line, number);
}
