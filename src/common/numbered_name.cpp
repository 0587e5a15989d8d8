// Numbered backup names and the search for the first free one.
#include "common/numbered_name.h"

#include "common/paths.h"

// The digits are hundreds, tens and units, so number must lie in 0 to 999 for all three to be
// digits.
std::string NumberedName(const std::string& stem, int number) {
  const char digits[] = {static_cast<char>('0' + number / 100),
                         static_cast<char>('0' + number / 10 % 10),
                         static_cast<char>('0' + number % 10)};
  return stem + std::string(digits, 3);
}

std::string FirstFreeNumberedName(const std::string& directory, const std::string& stem) {
  const std::string prefix = WithBackslash(directory);
  int number = 0;
  std::string candidate = NumberedName(stem, number);
  // The number stops rising at kHighestBackupNumber even when that name exists too.
  while (FileExists(prefix + candidate) && number < kHighestBackupNumber) {
    ++number;
    candidate = NumberedName(stem, number);
  }
  return candidate;
}
