// A file's marks: the extended attribute in which the DOS emulators keep
// what a file's permissions cannot say (hidden, system, archive). The host
// layer only keeps and copies them as the bytes they are.
#pragma once

#include <optional>
#include <string>

namespace host {

constexpr char kMarksAttribute[] = "user.DOSATTRIB";

// The marks of an open file or directory (any handle, O_PATH too) as
// stored; none when it has none, or they cannot be read (the file system
// keeps no extended attributes, or the user may not read the file).
std::optional<std::string> ReadMarks(int fd);
// Gives an open file the marks given. False, with errno set, when they
// cannot be stored.
bool WriteMarks(int fd, const std::string& marks);
// Copies the marks from one open file to another, when the first has any.
// False, with errno set, when they cannot be stored.
bool CopyMarks(int fromFd, int toFd);

}  // namespace host
