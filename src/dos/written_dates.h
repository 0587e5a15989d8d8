// The dates of what a run writes. With MORVA_TODAY the run's clock
// (machine.h WrittenTime) dates them, as DOS dates what it writes by its
// own clock; without it the host's own times stand. A date that cannot be
// set (on a file of another user's) stays the host's.
#pragma once

#include <string>

namespace dos::detail {

// A file whose bytes were written, by its descriptor.
void DateWrittenFile(int fd);

// A directory whose entries changed: name beneath dirFd, the directory
// itself by default.
void DateChangedEntry(int dirFd, const std::string& name = ".");

}  // namespace dos::detail
