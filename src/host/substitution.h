// A seam in resolution: directories that something else stands in for.
// While a substitution is set, every directory that resolution opens
// beneath a root (the root itself, each directory on the way, the end of a
// link) is passed through it, so that what stands in for a directory is
// what every call sees and changes. Nothing in this layer knows what the
// stand-ins are for; whoever sets the substitution owns them.
#pragma once

#include <string>

#include "host/fd.h"
#include "host/place.h"

namespace host {

class Substitution {
 public:
  virtual ~Substitution() = default;
  // What stands for a directory that resolution has opened, opened anew
  // with the flags given, so that every caller has its own reading
  // position; the directory itself where nothing stands in for it.
  virtual Fd Seen(Fd dir, int flags) const = 0;
  // The directory that a stand-in stands for, opened as O_PATH; the
  // directory itself when it is no stand-in.
  virtual Fd Real(int dirFd) const = 0;
  // Gives a file that a stand-in holds without its bytes (only its size,
  // date, permissions and marks) the bytes it stands for, before anything
  // reads or changes them; nothing for any other file. 0, or the errno of
  // what failed.
  virtual int Fill(int dirFd, const std::string& name) const = 0;
};

// Sets the substitution for the rest of the run, or none (null). The
// caller keeps it alive while it is set.
void SetSubstitution(const Substitution* substitution);
// Whether one is set. Resolution then goes one directory at a time, since
// the kernel's walk beneath a root would pass by the stand-ins.
bool Substituting();

// The directory as resolution sees it (Substitution::Seen), or the
// directory itself while none is set or it is suspended.
Fd SeenDirectory(Fd dir, int flags);
// The directory a stand-in stands for (Substitution::Real).
Fd RealDirectory(int dirFd);

// Opens a file at a place for its bytes (OpenPlace's flags): where a
// stand-in holds the file without them, it is given them first
// (Substitution::Fill). Every open that reads or changes a file's bytes
// goes through here.
int OpenBytes(const Place& place, int flags);

// While it lives, resolution passes by every stand-in: for reading what
// the directories held before the stand-ins were made.
class SubstitutionSuspended {
 public:
  SubstitutionSuspended();
  ~SubstitutionSuspended();
  SubstitutionSuspended(const SubstitutionSuspended&) = delete;
  SubstitutionSuspended& operator=(const SubstitutionSuspended&) = delete;

 private:
  bool was_;
};

}  // namespace host
