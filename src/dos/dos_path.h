// DOS paths: parsing a path against the current drive and directory into
// its drive and its components (8.3 cut, upper case, "." and ".." resolved,
// never above the root), and finding the host entry it names beneath its
// drive's root (host/root.h), each name matched as DOS matches it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/root.h"

namespace dos::detail {

struct DosPath {
  int drive = 0;                   // 0 for A
  std::vector<std::string> parts;  // below the root
  bool trailingSeparator = false;  // the path ended in a backslash
  bool namesEntry = false;         // the text held a component after the drive
};

// DOS keeps a directory path to 64 characters after the drive ("C:" and
// "\ACAD\SUPPORT"); a longer one cannot be reached. The bound also ends a
// walk through a host directory that links back to its own parent.
constexpr std::size_t kMaxDirectoryForm = 66;

// Parses a DOS path (backslash or slash as separators). Gives 0, 15 for an
// unmapped drive, or 3 for a path DOS refuses (a forbidden character, an
// empty component, a directory path longer than DOS allows). With wildcards allowed, the last component may hold "?"
// and "*".
int ParseDosPath(const std::string& path, DosPath& parsed, bool wildcardsInLast = false);

// "C:\" or "C:\MORVA\SUB".
std::string DosForm(const DosPath& path);

// Whether the path names a directory DOS can reach (its full form fits).
bool FitsAsDirectory(const DosPath& path);

// Whether the path names a character device: its last component is a device
// name, which stands for the device in any directory and is never made as a
// file or a directory.
bool NamesDevice(const DosPath& path);

// What a write to a drive (0 for A) meets on its medium: 0 where the drive
// may be written; 5 on a CD-ROM, which DOS refuses even to open a file on
// for writing; 150 on a diskette image, a write-protected diskette, where
// DOS opens a file for writing but fails every write, as the runtime
// reports a write-protected disk.
int MediumWriteError(int drive);

// Where a parsed path leads beneath its drive's root. Every component but
// the last must be a directory that DOS can reach, and no device name (else
// 3); the last names the existing entry that its DOS name stands for (the
// upper-case spelling when the host has it, else the one that matches
// case-insensitively), or, when there is none, keeps the upper-case name a
// new entry gets (exists false). The target's route holds the host names
// of the directories on the way.
int ResolveHost(const DosPath& path, host::Target& target);

// Finds the entry a DOS name (8.3, upper case) stands for in an open
// directory, as for the last component above. False when there is none, or
// only a link that the rule does not let DOS follow.
bool LookupEntry(int dirFd, const std::string& dosName, host::Target& target);

// Parses and resolves a path that names a file: a trailing backslash or the
// root itself is refused with 3.
int ResolveFile(const std::string& path, host::Target& target, DosPath* parsed = nullptr);

}  // namespace dos::detail
