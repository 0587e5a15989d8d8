// The walk of one drive, on one thread or on several in the order of the
// walk on one: the program's thread walks each directory's subdirectories
// from the front while the other threads take whole subdirectories from the
// back, and the program's thread joins what they found in the walk's order. Only the
// program's thread hears of anything, through the joiner.
#pragma once

#include <string>

#include "dos/directory_search.h"

// What a directory holds of the files the drive search looks for; the
// identities where the host tells them.
struct DirectoryHits {
  bool acadLsp = false, acadPgp = false, morvaLsp = false;
  bool acadLspKnown = false, acadPgpKnown = false;
  dos::EntryIdentity acadLspIdentity, acadPgpIdentity;
};

// Told, on the program's thread and in the order of the walk on one thread,
// what the walk meets.
class WalkJoiner {
 public:
  virtual ~WalkJoiner() = default;
  // A subdirectory entered ("C:\ACAD\"), with its identity when known.
  // False when it was met before: it is then not walked, and nothing of
  // what lies below it is told.
  virtual bool Enter(const std::string& dir, bool identityKnown, const dos::EntryIdentity& identity) = 0;
  // A directory's files, before its subdirectories.
  virtual void Hits(const std::string& dir, const DirectoryHits& hits) = 0;
  // A link to a directory, named in dir: the joiner walks it itself, since
  // where it leads may have been met before in the walk's order.
  virtual void Link(const std::string& dir, const std::string& name) = 0;
  // Called every few milliseconds while the joiner has nothing to be told.
  virtual void Poll() = 0;
};

// Walks a drive from its root on threads threads (one or more; the
// program's own is the only one with one). Every other thread has ended
// when it returns or throws.
void WalkDriveInParallel(char letter, int threads, WalkJoiner& joiner);
