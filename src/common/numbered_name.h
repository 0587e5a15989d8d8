// The numbered names that a backup moves aside to when a newer backup takes
// its fixed name: the stem followed by three digits, 000 to 998. Both
// programs number their backups of MORVA.CFG this way, and the installer
// the backups of its other files.
#pragma once

#include <string>

// The highest number a backup is given.
constexpr int kHighestBackupNumber = 998;

// The stem and the number as three digits with leading zeros: "MORVA." and
// 9 give "MORVA.009".
std::string NumberedName(const std::string& stem, int number);

// The first numbered name from 000 on that does not exist in the directory
// (a drive, a directory or a path that ends in a backslash). When 000 to 997
// all exist, 998 is given whether it exists or not, so that the rename to it
// fails rather than a number above 998 being made.
std::string FirstFreeNumberedName(const std::string& directory, const std::string& stem);
