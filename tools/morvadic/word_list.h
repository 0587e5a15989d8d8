// Reading a word list for `morvadic new`: a file, a pipe or a device, read
// no further than a word list may go, so that an endless one (/dev/zero,
// `yes`) is refused instead of filling the memory.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// The most bytes a word list may hold, and a line of it without its line
// break: a word has at most 30 letters, and blanks around it are allowed.
constexpr std::size_t kWordListLimit = 4 << 20;
constexpr std::size_t kWordListLineLimit = 256;

// A word list that cannot be read or is too long; the message names it.
struct WordListError {
  std::string message;
};

// Gives each line of the word list at hostPath, without its line break, to
// take with its number (counted from 1). Throws WordListError.
void ReadWordListLines(const std::string& hostPath,
                       const std::function<void(const std::string& line, int number)>& take);
