// A disk's format as DOS learns it from the disk's boot sector: what the
// drive parameter block of its drive reports.
#pragma once

#include <cstdint>

namespace drives {

struct DiskFormat {
  std::uint8_t media = 0xF8;
  std::uint8_t fats = 2;
  std::uint16_t sectorsPerFat = 256;
  std::uint16_t highestCluster = 65518;  // the number of clusters plus one
  std::uint8_t sectorsPerCluster = 4;
  std::uint16_t rootEntries = 512;
  std::uint16_t bytesPerSector = 512;
  std::uint16_t reservedSectors = 1;
};

}  // namespace drives
