// Copying one file byte for byte through the installer's transfer buffer,
// keeping the source's date, time and attributes, with the result codes
// that the installer reports.
#pragma once

#include <cstddef>
#include <string>

enum CopyResult : int {
  kCopied = 0,
  kSourceUnreadable = 1,        // its attributes cannot be read, or it cannot be opened
  kDestinationNotCreated = 2,
  kReadFailed = 3,
  kWriteFailed = 4,             // a write failed or took fewer bytes than were read (disk full)
  kSourceTimeUnreadable = 5,
  kDestinationTimeNotSet = 6,
  kDestinationNotClosed = 7,
};

// Copies the source to the destination in blocks of up to size bytes
// through buffer. A destination that is the source itself under another
// name is left as it is and counts as copied. A copy that fails leaves no
// part of itself: a destination that existed keeps its previous contents.
int CopyFile(const std::string& sourcePath, const std::string& destinationPath, char* buffer,
             std::size_t size);
