// The program's temporary files: a new file being written until it is
// complete, a backup copy being made. Where the file system allows it such
// a file has no name at all until it takes its own, so nothing of it is
// ever seen; where it does not, or while a replacing file waits for the
// one step that gives it the old file's name, it stands under a hidden name
// (".morva-" and six random characters: a dot name, which no listing of the
// programs shows).
// The hidden names are kept in a table that a signal handler may read, so
// that a signal that ends the program removes them and none is left behind
// in a user's directory.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>

namespace host {

// Removes every hidden temporary file the program has made. Uses only
// async-signal-safe calls: it is meant for the handler of a signal that ends
// the program, and leaves the table as it is.
void RemoveTemporaryFiles();


// The hidden name of a temporary file and its place in the table; empty
// while the file has no name.
struct TemporaryName {
  int slot = -1;
  std::string name;
};

// Creates a temporary file in an open directory: unnamed where the file
// system can, else under a hidden name entered in the table before any
// signal can see it missing there. Gives the open descriptor, or -1 with
// errno set (EMFILE when the table is full).
int CreateTemporaryFile(int dirFd, mode_t mode, TemporaryName& temp);

// Gives an unnamed temporary file open as fd a hidden name in its
// directory, entered in the table. 0, or -1 with errno set.
int NameTemporaryFile(int dirFd, int fd, TemporaryName& temp);

// Takes a temporary file out of the table once it has taken its final name.
void ForgetTemporaryFile(TemporaryName& temp);

// Removes a temporary file's hidden name, if it has one, and forgets it;
// never fails.
void RemoveTemporaryFile(int dirFd, TemporaryName& temp);

// A hidden name (".morva-" and six random characters) for the caller to
// try; it may be taken.
std::string RandomHiddenName();

// Blocks every signal that can be blocked while it lives.
class SignalsBlocked {
 public:
  SignalsBlocked();
  ~SignalsBlocked();
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace host
