// What DOS tells about a drive's format: the drive parameter block of each
// drive kind, and the network shell's drive flag table.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace drives {

// The drive parameter block of a drive (0 for A), in the DOS 4 and later
// layout: drive number at 0, number of FATs at 8, highest cluster (word) at
// 0D hex, sectors per FAT (word) at 0F hex, media byte at 17 hex. None when
// DOS answers FF (no block: an invalid or a network drive).
using ParameterBlock = std::array<std::uint8_t, 33>;
std::optional<ParameterBlock> ParameterBlockOf(int number);

// The network shell's drive flag table (function EF01 hex): one byte per
// drive letter, index 0 for A; bit 0 or 1 set marks a network drive. Null
// when no network drive is mapped (no shell loaded).
const std::uint8_t* NetworkDriveFlags();

}  // namespace drives
