// A read-only view of a drive's directories for a walk that runs beside the
// program on another thread. It shares nothing with the layer's snapshots,
// searched path or pending I/O result, and reads the drive map only: each
// view holds its own open directory, and every question is asked through
// that handle. The names, the one entry per DOS name, the link rule and the
// attribute of a subdirectory are those a directory search gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dos/directory_search.h"
#include "host/fd.h"

namespace dos {


// The most threads a drive walk may be given (MORVA_SEARCH_THREADS).
constexpr int kMostSearchThreads = 4;

// One entry of a directory as a search lists it.
struct ReadEntry {
  std::string name;        // 8.3, upper case
  std::string hostName;    // as the host spells it
  bool directory = false;  // what the entry leads to is a directory
  bool link = false;       // a symbolic link that the link rule lets DOS follow
  // Of what a link leads to, read with the listing.
  bool linkIdentityKnown = false;
  EntryIdentity linkIdentity;
};

class DirectoryReader {
 public:
  DirectoryReader() = default;
  // The root of a mapped drive; invalid when it cannot be opened.
  static DirectoryReader DriveRoot(char letter);

  bool IsOpen() const { return dir_ != nullptr; }
  // The entries, sorted by name; false when the directory cannot be read.
  // Once for each directory opened: the copies of a view share its handle.
  bool List(std::vector<ReadEntry>& entries) const;
  // The identity of what an entry leads to; false when it has gone.
  bool Identity(const ReadEntry& entry, EntryIdentity& identity) const;
  // Opens a subdirectory entry that is no link, with its attribute byte and
  // identity as a search gives them (a directory that cannot be opened is a
  // bare directory that cannot be read; its identity may still be known).
  DirectoryReader Subdirectory(const ReadEntry& entry, std::uint8_t& attr, EntryIdentity& identity,
                               bool& identityKnown) const;

 private:
  std::shared_ptr<host::Fd> dir_;
};

// Whether a directory a search enters can be searched in its turn: its name
// is no device's, which DOS finds in its place, and its path, dosLength
// characters from the drive letter on ("C:\ACAD" is 7), is one DOS can name.
bool SearchableDirectory(const std::string& name, std::size_t dosLength);

// How many threads a walk of a drive uses: MORVA_SEARCH_THREADS when it was
// given, else the CPUs this process may run on, at most kMostSearchThreads.
int SearchThreads();

}  // namespace dos
