// Drives over host directories: the drive map, the current drive and the
// current directory of each drive, and what DOS tells about a drive.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace dos {

// A RAM disk is made as RAMDRIVE.SYS makes one: a fixed-disk media byte and a
// single FAT. A CD-ROM is reached through a redirector, so DOS reports it as
// it reports a network drive, and nothing can be written to it.
enum class DriveKind { Fixed, Floppy360, Floppy720, Floppy1200, Floppy1440, RamDisk, Network, CdRom };

// The name of a kind as MORVA_DRIVES spells it: "fixed", "floppy1440", "cdrom".
const char* DriveKindName(DriveKind kind);

// Maps a letter to a host directory, replacing an earlier mapping of that
// letter. Without a kind the layer decides it as for MORVA_DRIVES. The new
// drive's current directory is its root. For start-up, tests and tools.
void MapDrive(char letter, const std::string& hostDir, std::optional<DriveKind> kind = {});

// The current drive, 0 for A (DOS function 19 hex).
int CurrentDrive();

// Makes a drive current, 0 for A (DOS function 0E hex); an invalid drive
// leaves the current drive as it is.
void SelectDrive(int drive);

// The current directory of a drive (0 the current drive, 1 for A) in DOS's
// full form: "C:\" or "C:\MORVA". False for an invalid drive.
bool GetCurrentDirectory(int drive, std::string& directory);

// ChDir: a path with a drive letter changes that drive's current directory
// and makes the drive current. Sets the I/O result.
void ChangeDirectory(const std::string& path);

// MkDir: makes one directory; its parent must exist. Sets the I/O result.
void MakeDirectory(const std::string& path);

// The full DOS form of a path: drive, colon, path from the root in upper
// case, "." and ".." resolved, 8.3 cut applied. Empty when the drive is
// invalid.
std::string FullPath(const std::string& path);

// The host path that a DOS path names (whether or not it exists), or empty
// when the path is invalid. For tests, tools and messages, never for the
// programs' own logic.
std::string HostPath(const std::string& dosPath);

// The drive parameter block of a drive (DOS function 32 hex; 0 the current
// drive, 1 for A), in the DOS 4 and later layout: drive number at 0, number
// of FATs at 8, highest cluster (word) at 0D hex, sectors per FAT (word) at
// 0F hex, media byte at 17 hex. None when DOS answers FF (no block: an
// invalid or a network drive).
using ParameterBlock = std::array<std::uint8_t, 33>;
std::optional<ParameterBlock> DriveParameterBlock(int drive);

// The network shell's drive flag table (function EF01 hex): one byte per
// drive letter, index 0 for A; bit 0 or 1 set marks a network drive. Null
// when no network drive is mapped (no shell loaded).
const std::uint8_t* NetworkDriveFlags();

}  // namespace dos
