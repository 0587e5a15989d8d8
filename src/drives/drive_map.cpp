// The drive map over host directories.
#include "drives/drive_map.h"

#include <sys/statfs.h>

#include <array>

namespace drives {
namespace {

// Indexed by drive number, 0 for A; a default Drive has mapped false, so a letter never mapped
// reads as unmapped.
std::array<Drive, 26> drives;
// DriveAt returns this for any number outside 0 to 25, so callers always get a Drive to look at
// rather than an out-of-range element.
const Drive unmapped;

// File systems that reach over the network: NFS, SMB, CIFS, SMB2, NCP, AFS,
// Coda and Ceph.
bool IsNetworkFileSystem(const std::string& hostDir) {
  struct statfs info {};
  // A directory that statfs cannot read counts as local, and the drive then falls back to a fixed
  // disk.
  if (statfs(hostDir.c_str(), &info) != 0) return false;
  switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x564CUL:      // NCP
    case 0x5346414FUL:  // AFS
    case 0x73757245UL:  // Coda
    case 0x00C36400UL:  // Ceph
      return true;
    default:
      return false;
  }
}

}  // namespace

const char* DriveKindName(DriveKind kind) {
  switch (kind) {
    case DriveKind::Fixed: return "fixed";
    case DriveKind::Floppy360: return "floppy360";
    case DriveKind::Floppy720: return "floppy720";
    case DriveKind::Floppy1200: return "floppy1200";
    case DriveKind::Floppy1440: return "floppy1440";
    case DriveKind::RamDisk: return "ramdisk";
    case DriveKind::Network: return "network";
    case DriveKind::CdRom: return "cdrom";
    case DriveKind::DisketteImage: return "image";
  }
  // Reached only for a value outside the listed enumerators.
  return "fixed";
}

std::optional<DriveKind> KindNamed(const std::string& name) {
  // DisketteImage is left out of the search, so "image" gives nullopt and no directory can be
  // given that kind by name.
  for (const DriveKind kind : {DriveKind::Fixed, DriveKind::Floppy360, DriveKind::Floppy720,
                               DriveKind::Floppy1200, DriveKind::Floppy1440, DriveKind::RamDisk,
                               DriveKind::Network, DriveKind::CdRom})
    if (name == DriveKindName(kind)) return kind;
  return std::nullopt;
}

const Drive& DriveAt(int number) { return number >= 0 && number < 26 ? drives[number] : unmapped; }

bool IsMapped(int number) { return DriveAt(number).mapped; }

void MapDrive(char letter, const std::string& hostDir, std::optional<DriveKind> kind, const std::string& origin) {
  // Lower case is folded so that 'c' maps C:; a character outside A to Z after folding maps
  // nothing and reports nothing.
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return;
  const int number = letter - 'A';
  Drive drive;
  drive.root = host::OpenRoot(hostDir);
  drive.mapped = true;
  drive.answersFor = number;
  drive.origin = origin;
  // An explicit kind skips both the network test and the search for another letter over the same
  // directory.
  if (kind) {
    drive.kind = *kind;
  } else if (IsNetworkFileSystem(drive.root->hostPath)) {
    drive.kind = DriveKind::Network;
  } else {
    drive.kind = DriveKind::Fixed;
    // A letter over a directory that another letter already maps stands for
    // that drive, as a substituted drive does.
    for (int other = 0; other < 26; ++other) {
      const Drive& mapped = drives[other];
      // Compares the opened roots' identities rather than path strings, so two spellings of one
      // directory match; the letter being replaced is skipped.
      if (other != number && mapped.mapped && mapped.root->identity == drive.root->identity) {
        drive.kind = mapped.kind;
        // Copying the other drive's answersFor rather than its number keeps every letter pointing
        // straight at the first drive: with D: standing for C:, a later E: over the same directory
        // also answers for C:.
        drive.answersFor = mapped.answersFor;
        break;
      }
    }
  }
  drives[number] = std::move(drive);
}

void MapImageDrive(char letter, std::shared_ptr<const ImageDrive> image, const std::string& origin) {
  const int number = letter - 'A';
  if (number < 0 || number >= 26) return;
  Drive drive;
  // The root is the image's tree on the host, so files are resolved in that tree, while
  // MappedDrives reports the image file instead.
  drive.root = host::OpenRoot(image->tree->HostPath());
  drive.mapped = true;
  drive.kind = DriveKind::DisketteImage;
  drive.answersFor = number;
  drive.origin = origin;
  drive.image = std::move(image);
  drives[number] = std::move(drive);
}

// Resets all 26 entries to defaults, which drops this map's shared references to their roots and
// images.
void ForgetDrives() { drives = {}; }

std::vector<MappedDrive> MappedDrives() {
  std::vector<MappedDrive> mapped;
  for (int number = 0; number < 26; ++number) {
    const Drive& drive = drives[number];
    if (!drive.mapped) continue;
    // answersFor is turned back into a letter for standsFor.
    mapped.push_back({static_cast<char>('A' + number), drive.kind, static_cast<char>('A' + drive.answersFor),
                      drive.image ? drive.image->imagePath : drive.root->hostPath, drive.origin});
  }
  return mapped;
}

}  // namespace drives
