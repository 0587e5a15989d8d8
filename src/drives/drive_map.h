// The drive map: which host directory stands for which drive letter, as
// what kind of drive, and where the mapping came from. Each mapped drive's
// directory is a root (host/root.h): opened once, and everything on the
// drive is resolved beneath it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drives/image_drive.h"
#include "host/root.h"

namespace drives {

// A RAM disk is made as RAMDRIVE.SYS makes one: a fixed-disk media byte and
// a single FAT. A CD-ROM is reached through a redirector, so DOS reports it
// as it reports a network drive, and nothing can be written to it. A
// diskette image is a write-protected diskette of the image's format
// (image_drive.h).
enum class DriveKind { Fixed, Floppy360, Floppy720, Floppy1200, Floppy1440, RamDisk, Network, CdRom, DisketteImage };

// The name of a kind as MORVA_DRIVES spells it: "fixed", "floppy1440",
// "cdrom" ("image" for a diskette image); and the kind a name gives, if any
// (a diskette image is no kind a directory can be given).
const char* DriveKindName(DriveKind kind);
std::optional<DriveKind> KindNamed(const std::string& name);

struct Drive {
  bool mapped = false;
  std::shared_ptr<const host::Root> root;  // when mapped
  DriveKind kind = DriveKind::Fixed;
  int answersFor = 0;   // the drive number DOS answers for: itself, or the drive it stands for
  std::string origin;   // what mapped it: "MORVA_DRIVES", a configuration file's line, the start directory
  std::shared_ptr<const ImageDrive> image;  // a diskette image's drive: the image, whose tree is the root
};

// The drive of a number, 0 for A; an unmapped drive for any number that
// is no drive letter's.
const Drive& DriveAt(int number);
bool IsMapped(int number);

// Maps a letter to a host directory, replacing an earlier mapping of that
// letter. Without a kind it is decided as for MORVA_DRIVES: a network file
// system is a network drive, a directory that another letter already maps
// stands for that drive, anything else is a fixed disk.
void MapDrive(char letter, const std::string& hostDir, std::optional<DriveKind> kind = {},
              const std::string& origin = "");

// Maps a letter to a diskette image laid out as its tree, replacing an
// earlier mapping of that letter.
void MapImageDrive(char letter, std::shared_ptr<const ImageDrive> image, const std::string& origin);

// Forgets every drive.
void ForgetDrives();

// A mapped drive as the user set it up, for --drives.
struct MappedDrive {
  char letter = 'C';
  DriveKind kind = DriveKind::Fixed;
  char standsFor = 'C';  // the letter DOS answers for: itself, or the drive it stands for
  std::string hostDir;   // the directory, or a diskette image's file
  std::string origin;    // "MORVA_DRIVES", "FILE line N" of MORVA_DOSBOX_CONF, or "the start directory"
};
// The mapped drives in letter order.
std::vector<MappedDrive> MappedDrives();

}  // namespace drives
