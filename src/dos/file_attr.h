// The attribute bits of a DOS directory entry.
#pragma once

#include <cstdint>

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

}  // namespace dos
