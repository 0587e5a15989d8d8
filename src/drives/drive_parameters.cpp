// What DOS tells about a drive's format: the drive parameter block of each
// drive kind, and the network shell's drive flag table.
#include "drives/drive_parameters.h"

#include "drives/disk_format.h"
#include "drives/drive_map.h"

namespace drives {
namespace {

// Diskettes as DOS formats them; a RAM disk of 256 KB with its one FAT; a
// fixed disk as a FAT16 partition of 128 MB. A diskette image has the
// format its boot sector gives.
DiskFormat FormatOf(const Drive& drive) {
  switch (drive.kind) {
    case DriveKind::RamDisk: return {0xF8, 1, 2, 506, 1, 64};
    case DriveKind::Floppy360: return {0xFD, 2, 2, 355, 2, 112};
    case DriveKind::Floppy720: return {0xF9, 2, 3, 714, 2, 112};
    case DriveKind::Floppy1200: return {0xF9, 2, 7, 2372, 1, 224};
    case DriveKind::Floppy1440: return {0xF0, 2, 9, 2848, 1, 224};
    case DriveKind::DisketteImage: return drive.image->format;
    default: return {};
  }
}

void PutWord(ParameterBlock& block, std::size_t offset, std::uint16_t value) {
  block[offset] = static_cast<std::uint8_t>(value & 0xFF);
  block[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::array<std::uint8_t, 26> networkFlags;

}  // namespace

std::optional<ParameterBlock> ParameterBlockOf(int number) {
  if (!IsMapped(number)) return std::nullopt;
  // A drive that stands for another one is answered for by that drive.
  const Drive& entry = DriveAt(DriveAt(number).answersFor);
  if (entry.kind == DriveKind::Network || entry.kind == DriveKind::CdRom) return std::nullopt;
  const DiskFormat format = FormatOf(entry);
  ParameterBlock block{};
  block[0x00] = static_cast<std::uint8_t>(DriveAt(number).answersFor);
  block[0x01] = 0;                              // unit within its driver
  PutWord(block, 0x02, format.bytesPerSector);
  block[0x04] = static_cast<std::uint8_t>(format.sectorsPerCluster - 1);
  std::uint8_t shift = 0;
  while ((1u << shift) < format.sectorsPerCluster) ++shift;
  block[0x05] = shift;
  PutWord(block, 0x06, format.reservedSectors);
  block[0x08] = format.fats;
  PutWord(block, 0x09, format.rootEntries);
  const std::uint16_t firstDirectorySector =
      static_cast<std::uint16_t>(format.reservedSectors + format.fats * format.sectorsPerFat);
  const std::uint16_t firstDataSector = static_cast<std::uint16_t>(
      firstDirectorySector + (format.rootEntries * 32 + format.bytesPerSector - 1) / format.bytesPerSector);
  PutWord(block, 0x0B, firstDataSector);
  PutWord(block, 0x0D, format.highestCluster);
  PutWord(block, 0x0F, format.sectorsPerFat);
  PutWord(block, 0x11, firstDirectorySector);
  block[0x17] = format.media;
  block[0x18] = 0;                              // the disk has been accessed
  PutWord(block, 0x19, 0xFFFF);                 // the last block in DOS's chain
  PutWord(block, 0x1B, 0xFFFF);
  PutWord(block, 0x1D, 2);                      // where the search for a free cluster starts
  PutWord(block, 0x1F, 0xFFFF);                 // free clusters not counted
  return block;
}

const std::uint8_t* NetworkDriveFlags() {
  bool anyNetwork = false;
  for (int number = 0; number < 26; ++number) {
    const Drive& entry = DriveAt(number);
    // Bit 7 marks a local drive, bit 0 a permanent network drive. A CD-ROM
    // comes through a redirector, as a network drive does, and is told as one.
    const bool redirected = entry.kind == DriveKind::Network || entry.kind == DriveKind::CdRom;
    networkFlags[number] = !entry.mapped ? 0x00 : redirected ? 0x01 : 0x80;
    if (entry.mapped && redirected) anyNetwork = true;
  }
  return anyNetwork ? networkFlags.data() : nullptr;
}

}  // namespace drives
