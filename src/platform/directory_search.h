// Directory search by pattern and attribute mask, and reading and setting
// the attributes of a directory entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace dos {

enum FileAttr : std::uint8_t {
  kReadOnly = 0x01,
  kHidden = 0x02,
  kSystem = 0x04,
  kVolumeLabel = 0x08,
  kDirectory = 0x10,
  kArchive = 0x20,
  kAnyFile = 0x3F,
};

struct DirectoryListing;  // the layer's snapshot of one host directory

// One search in progress (FindFirst/FindNext) and the entry last found.
struct SearchRec {
  std::string Name;        // 8.3 name in upper case
  std::uint8_t Attr = 0;   // attribute byte
  std::uint32_t Time = 0;  // DOS packed date and time
  std::int32_t Size = 0;
  // The search's own cursor.
  std::shared_ptr<const DirectoryListing> listing;
  std::size_t next = 0;
  std::string namePattern;
  std::uint8_t mask = 0;
};

// Finds the first entry matching a path whose last component may hold "?"
// and "*" ("*.*" matches every name). Normal entries always match; hidden,
// system and directory entries only when the mask has their bit. Gives the
// DOS error: 0 found, 2 or 3 for a missing directory, 18 for no more.
int FindFirst(const std::string& pattern, std::uint8_t attrMask, SearchRec& rec);
int FindNext(SearchRec& rec);

// DOS function 43 hex: gives 0, or the DOS error (2, 3, 5 ...).
int GetFileAttributes(const std::string& path, std::uint8_t& attr);
int SetFileAttributes(const std::string& path, std::uint8_t attr);

}  // namespace dos
