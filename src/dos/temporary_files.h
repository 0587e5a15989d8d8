// The layer's temporary files: a new file being written under a hidden name
// until it is complete, a backup copy being made. They are kept in a table
// that a signal handler may read, so that a signal that ends the program
// removes them and none is left behind in a user's directory.
#pragma once

#include <string>

namespace dos {

// Removes every temporary file the layer has open. Uses only
// async-signal-safe calls: it is meant for the handler of a signal that ends
// the program, and leaves the table as it is.
void RemoveTemporaryFiles();

}  // namespace dos

namespace dos::detail {

// Creates a hidden temporary file (".morva-" and six random characters,
// which DOS listings never show) in a host directory, and enters it in the
// table before any signal can see it missing there. Gives the open
// descriptor and the file's host path, or -1 with errno set (EMFILE when the
// table is full).
int CreateTemporaryFile(const std::string& hostDir, std::string& tempPath);

// Takes a temporary file out of the table once it has taken its final name
// or has been removed.
void ForgetTemporaryFile(const std::string& tempPath);

}  // namespace dos::detail
