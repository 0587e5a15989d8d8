// The reader of diskette images: a FAT12 or FAT16 volume from the bytes of
// its image, with every file's bytes, DOS date and attributes. It has no
// host access of its own: it reads the bytes it is given and nothing else,
// so that whatever an image holds, it can only be refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drives/disk_format.h"

namespace drives {

// The attribute bits of a directory entry, as DOS keeps them.
enum FatAttribute : std::uint8_t {
  kFatReadOnly = 0x01,
  kFatHidden = 0x02,
  kFatSystem = 0x04,
  kFatVolumeLabel = 0x08,
  kFatDirectory = 0x10,
  kFatArchive = 0x20,
};

struct FatEntry {
  std::string name;            // "NAME.EXT" as DOS shows it, in code page 437
  std::uint8_t attributes = 0; // read-only, hidden, system, directory, archive
  std::uint16_t date = 0;      // DOS date and time, as written in the entry
  std::uint16_t time = 0;
  std::string bytes;           // a file's contents
  std::vector<FatEntry> entries;  // a directory's, in the order of the disk

  bool IsDirectory() const { return (attributes & kFatDirectory) != 0; }
};

struct FatVolume {
  DiskFormat format;
  std::vector<FatEntry> root;
};

// Reads a volume from an image's bytes. None, with what is wrong in
// problem ("the FAT ends the chain of \SUB\FILE.TXT at cluster 57 before its
// 4000 bytes"), for anything that is no sound FAT12 or FAT16 volume: a boot
// sector that describes none, an image shorter than its volume, a chain
// that leaves the disk, ends early, meets a bad or free cluster, runs into
// itself or shares a cluster with another, a name DOS cannot have, two
// entries of one name, directories nested deeper than DOS reaches.
std::optional<FatVolume> ReadFatImage(std::string_view image, std::string& problem);

}  // namespace drives
