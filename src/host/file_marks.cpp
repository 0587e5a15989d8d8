// Reading and copying a file's marks.
#include "host/file_marks.h"

#include <sys/xattr.h>

#include "host/place.h"

namespace host {

std::optional<std::string> ReadMarks(int fd) {
  char marks[128];
  // By the descriptor's own entry in /proc, which an O_PATH handle has too.
  const ssize_t length = getxattr(AnchoredPath(fd, "").c_str(), kMarksAttribute, marks, sizeof marks);
  if (length < 0) return std::nullopt;
  return std::string(marks, static_cast<std::size_t>(length));
}

bool WriteMarks(int fd, const std::string& marks) {
  return fsetxattr(fd, kMarksAttribute, marks.data(), marks.size(), 0) == 0;
}

bool CopyMarks(int fromFd, int toFd) {
  const std::optional<std::string> marks = ReadMarks(fromFd);
  return !marks || WriteMarks(toFd, *marks);
}

}  // namespace host
