// DOS's services over the drive map (drives/drive_map.h): the current drive
// and the current directory of each drive, making directories, full paths,
// and what DOS tells about a drive.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "drives/drive_map.h"
#include "drives/drive_parameters.h"

namespace dos {

// Maps a letter to a host directory as drives::MapDrive does; the new
// drive's current directory is its root. For start-up, tests and tools.
void MapDrive(char letter, const std::string& hostDir, std::optional<drives::DriveKind> kind = {});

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
// drive, 1 for A), as drives::ParameterBlockOf gives it.
std::optional<drives::ParameterBlock> DriveParameterBlock(int drive);

// The network shell's drive flag table (function EF01 hex), as
// drives::NetworkDriveFlags gives it.
const std::uint8_t* NetworkDriveFlags();

}  // namespace dos
