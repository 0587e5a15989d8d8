// Directory search by pattern and attribute mask, and reading and setting
// the attributes of a directory entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "dos/file_attr.h"

namespace dos {

struct DirectoryListing;  // the layer's snapshot of one host directory

// What the host knows an entry by, whatever its names: two names that lead
// to one file or directory (a link, a second drive letter over the same
// directory) give the same identity.
struct EntryIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const EntryIdentity&) const = default;
  bool operator<(const EntryIdentity& other) const {
    return device != other.device ? device < other.device : inode < other.inode;
  }
};

// One search in progress (FindFirst/FindNext) and the entry last found.
// The attribute byte, date and size of the entry are read from the host when
// first asked for, so that a walk asks the host only what it needs.
struct SearchRec {
  std::string Name;  // 8.3 name in upper case
  // Whether the entry is a directory, which the host tells with the name;
  // the same as the directory bit of Attr.
  bool IsDirectory() const;
  std::uint8_t Attr() const;
  std::uint32_t Time() const;  // DOS packed date and time
  std::int32_t Size() const;
  // The entry's identity; false for a dot entry and for one that has gone.
  bool Identity(EntryIdentity& identity) const;

  // The search's own cursor: the entry found is entries[next - 1] of the
  // listing, counting a subdirectory's two dot entries first.
  std::shared_ptr<const DirectoryListing> listing;
  std::size_t next = 0;
  std::string namePattern;   // the name and extension fields, 8 + 3 characters, "?" for any
  std::uint8_t mask = 0;
  bool dotEntries = false;   // a subdirectory's "." and ".." come first
};

// Finds the first entry matching a path whose last component may hold "?"
// and "*" ("*.*" matches every name; "*" only names without an extension, as
// in DOS). Normal entries always match; hidden, system and directory entries
// only when the mask has their bit. Entries come in the order of their names;
// a subdirectory starts with "." and "..". Gives the DOS error: 0 found, 3
// for a missing directory, 18 for no (more) entries. The pending I/O result
// is not touched.
int FindFirst(const std::string& pattern, std::uint8_t attrMask, SearchRec& rec);
int FindNext(SearchRec& rec);

// DOS function 43 hex: gives 0, or the DOS error (2, 3, 5 ...). Setting
// hidden or system where the file system keeps no extended attributes gives
// 5; the pending I/O result is not touched.
int GetFileAttributes(const std::string& path, std::uint8_t& attr);
int SetFileAttributes(const std::string& path, std::uint8_t attr);

// How many times the layer has read the entries of a host directory since it
// was started; for tests and benchmarks of the directory snapshots.
std::size_t HostDirectoryReads();

}  // namespace dos
