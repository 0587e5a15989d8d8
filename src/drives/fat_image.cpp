// The reader of FAT12 and FAT16 diskette images.
#include "drives/fat_image.h"

#include <array>
#include <set>
#include <stdexcept>

namespace drives {
namespace {

constexpr std::uint32_t kSectorBytes = 512;
// DOS reaches a directory by a path of at most 64 characters after the
// drive, so no directory it can use lies deeper than 32 levels ("\A\B...").
constexpr int kDeepestLevel = 32;

// Characters a DOS name may hold: no control character, blank or lower-case
// letter (DOS upper-cases every name it is given, so it would never find an
// entry spelt in lower case), and none that DOS forbids in names.
constexpr std::array<bool, 256> kNameCharacters = [] {
  std::array<bool, 256> table{};
  const std::string_view forbidden = "\"*+,./:;<=>?[\\]|";
  for (int c = 0x21; c < 256; ++c)
    table[c] = c != 0x7F && !(c >= 'a' && c <= 'z') && forbidden.find(static_cast<char>(c)) == std::string_view::npos;
  return table;
}();

struct Damaged : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Reader {
 public:
  explicit Reader(std::string_view image) : image_(image) {}

  FatVolume Read() {
    ReadBootSector();
    FatVolume volume;
    volume.format = format_;
    used_.assign(static_cast<std::size_t>(clusters_) + 2, false);
    volume.root = Entries(image_.substr(static_cast<std::size_t>(firstRootSector_) * kSectorBytes,
                                        static_cast<std::size_t>(rootSectors_) * kSectorBytes),
                          "", 0);
    return volume;
  }

 private:
  std::uint8_t Byte(std::size_t at) const { return static_cast<std::uint8_t>(image_[at]); }
  std::uint16_t Word(std::size_t at) const { return static_cast<std::uint16_t>(Byte(at) | Byte(at + 1) << 8); }
  std::uint32_t Long(std::size_t at) const { return Word(at) | static_cast<std::uint32_t>(Word(at + 2)) << 16; }

  // The boot sector's parameter block: a diskette's geometry as DOS reads it.
  void ReadBootSector() {
    if (image_.size() < kSectorBytes) throw Damaged("it is shorter than a boot sector");
    const std::uint16_t bytesPerSector = Word(11);
    const std::uint8_t sectorsPerCluster = Byte(13);
    const std::uint16_t reservedSectors = Word(14);
    const std::uint8_t fats = Byte(16);
    const std::uint16_t rootEntries = Word(17);
    const std::uint32_t totalSectors = Word(19) ? Word(19) : Long(32);
    const std::uint8_t media = Byte(21);
    const std::uint16_t sectorsPerFat = Word(22);
    if (bytesPerSector != kSectorBytes)
      throw Damaged("its boot sector gives sectors of " + std::to_string(bytesPerSector) +
                    " bytes, where a DOS diskette has 512 (no FAT boot sector, or a foreign one)");
    if (sectorsPerCluster == 0 || (sectorsPerCluster & (sectorsPerCluster - 1)) != 0)
      throw Damaged("its boot sector gives " + std::to_string(sectorsPerCluster) + " sectors to a cluster");
    if (reservedSectors == 0) throw Damaged("its boot sector reserves no sector for itself");
    if (fats != 1 && fats != 2) throw Damaged("its boot sector gives " + std::to_string(fats) + " FATs");
    if (rootEntries == 0) throw Damaged("its boot sector gives the root directory no entries");
    if (media != 0xF0 && media < 0xF8) throw Damaged("its boot sector gives no DOS media byte");
    if (sectorsPerFat == 0) throw Damaged("its boot sector gives no FAT (a FAT32 volume, which no diskette holds)");

    rootSectors_ = (rootEntries * 32u + kSectorBytes - 1) / kSectorBytes;
    firstRootSector_ = reservedSectors + static_cast<std::uint32_t>(fats) * sectorsPerFat;
    firstDataSector_ = firstRootSector_ + rootSectors_;
    if (totalSectors <= firstDataSector_)
      throw Damaged("its boot sector leaves no room for files after the FAT and the root directory");
    if (static_cast<std::uint64_t>(totalSectors) * kSectorBytes > image_.size())
      throw Damaged("it holds " + std::to_string(image_.size()) + " bytes, where its boot sector gives " +
                    std::to_string(static_cast<std::uint64_t>(totalSectors) * kSectorBytes));
    clusters_ = (totalSectors - firstDataSector_) / sectorsPerCluster;
    if (clusters_ == 0) throw Damaged("its boot sector leaves no room for a cluster");
    if (clusters_ >= 65525) throw Damaged("it has more clusters than FAT16 counts (a FAT32 volume)");
    fat12_ = clusters_ < 4085;
    const std::uint64_t fatBytes = fat12_ ? (clusters_ + 2) * 3ull / 2 + 1 : (clusters_ + 2) * 2ull;
    if (fatBytes > static_cast<std::uint64_t>(sectorsPerFat) * kSectorBytes)
      throw Damaged("its FAT is too short for its " + std::to_string(clusters_) + " clusters");

    fatStart_ = static_cast<std::size_t>(reservedSectors) * kSectorBytes;
    clusterBytes_ = static_cast<std::uint32_t>(sectorsPerCluster) * kSectorBytes;
    format_.media = media;
    format_.fats = fats;
    format_.sectorsPerFat = sectorsPerFat;
    format_.highestCluster = static_cast<std::uint16_t>(clusters_ + 1);
    format_.sectorsPerCluster = sectorsPerCluster;
    format_.rootEntries = rootEntries;
    format_.bytesPerSector = bytesPerSector;
    format_.reservedSectors = reservedSectors;
  }

  // The FAT's entry for a cluster, in the first FAT (the one DOS reads).
  std::uint32_t Next(std::uint32_t cluster) const {
    if (!fat12_) return Word(fatStart_ + cluster * 2);
    const std::uint16_t pair = Word(fatStart_ + cluster + cluster / 2);
    return cluster % 2 ? pair >> 4 : pair & 0x0FFF;
  }

  bool EndsChain(std::uint32_t value) const { return value >= (fat12_ ? 0xFF8u : 0xFFF8u); }

  std::string_view ClusterBytes(std::uint32_t cluster) const {
    const std::uint64_t sector = firstDataSector_ + static_cast<std::uint64_t>(cluster - 2) * format_.sectorsPerCluster;
    return image_.substr(static_cast<std::size_t>(sector * kSectorBytes), clusterBytes_);
  }

  // The bytes of a chain of clusters from its first cluster: all of them
  // for a directory (wanted 0), else as many as the bytes wanted fill.
  // Each cluster may belong to one chain only, which also ends a chain that
  // runs into itself.
  std::string Chain(std::uint32_t first, std::uint64_t wanted, const std::string& path) {
    std::string bytes;
    std::uint32_t cluster = first;
    for (;;) {
      if (cluster < 2 || cluster > clusters_ + 1)
        throw Damaged(path + ": its clusters leave the disk at cluster " + std::to_string(cluster));
      if (used_[cluster])
        throw Damaged(path + ": its cluster " + std::to_string(cluster) + " is also another file's, or its own again");
      used_[cluster] = true;
      bytes.append(ClusterBytes(cluster));
      if (wanted != 0 && bytes.size() >= wanted) {
        bytes.resize(static_cast<std::size_t>(wanted));
        return bytes;
      }
      const std::uint32_t next = Next(cluster);
      if (EndsChain(next)) {
        if (wanted == 0) return bytes;
        throw Damaged(path + ": its clusters end after " + std::to_string(bytes.size()) + " of its " +
                      std::to_string(wanted) + " bytes");
      }
      if (next == (fat12_ ? 0xFF7u : 0xFFF7u))
        throw Damaged(path + ": its clusters lead to a cluster marked bad, after cluster " + std::to_string(cluster));
      cluster = next;
    }
  }

  static std::string NamePart(std::string_view field) {
    const std::size_t end = field.find_last_not_of(' ');
    return std::string(field.substr(0, end == std::string_view::npos ? 0 : end + 1));
  }

  // The entries of a directory from its bytes; dirPath is "" for the root,
  // else "\SUB" as DOS names it.
  std::vector<FatEntry> Entries(std::string_view bytes, const std::string& dirPath, int level) {
    std::vector<FatEntry> entries;
    std::set<std::string> names;
    const std::string where = dirPath.empty() ? "\\" : dirPath;
    for (std::size_t at = 0; at + 32 <= bytes.size(); at += 32) {
      const std::string_view record = bytes.substr(at, 32);
      const auto first = static_cast<std::uint8_t>(record[0]);
      if (first == 0x00) break;  // no entry after this one was ever used
      const auto attributes = static_cast<std::uint8_t>(record[11]);
      // Deleted entries, long-name parts, the volume label, and "." and ".."
      // are no files of the directory.
      if (first == 0xE5 || (attributes & kFatVolumeLabel) || first == '.') continue;
      std::string base = NamePart(record.substr(0, 8));
      const std::string extension = NamePart(record.substr(8, 3));
      if (first == 0x05) base[0] = static_cast<char>(0xE5);  // a name that begins with E5 hex
      bool valid = !base.empty();
      for (const char c : base + extension) valid = valid && kNameCharacters[static_cast<unsigned char>(c)];
      const std::string name = extension.empty() ? base : base + "." + extension;
      if (!valid) throw Damaged(where + ": an entry named \"" + name + "\", which no DOS name can be");
      if (!names.insert(name).second) throw Damaged(where + ": two entries named " + name);

      FatEntry entry;
      entry.name = name;
      entry.attributes = attributes & (kFatReadOnly | kFatHidden | kFatSystem | kFatDirectory | kFatArchive);
      entry.time = static_cast<std::uint16_t>(static_cast<std::uint8_t>(record[22]) |
                                              static_cast<std::uint8_t>(record[23]) << 8);
      entry.date = static_cast<std::uint16_t>(static_cast<std::uint8_t>(record[24]) |
                                              static_cast<std::uint8_t>(record[25]) << 8);
      const std::uint32_t cluster = static_cast<std::uint8_t>(record[26]) | static_cast<std::uint8_t>(record[27]) << 8;
      std::uint32_t size = 0;
      for (int k = 3; k >= 0; --k) size = size << 8 | static_cast<std::uint8_t>(record[28 + k]);
      const std::string path = dirPath + "\\" + name;
      if (entry.IsDirectory()) {
        if (level + 1 >= kDeepestLevel) throw Damaged(path + ": directories nested deeper than DOS reaches");
        if (cluster < 2) throw Damaged(path + ": a directory without a cluster");
        const std::string contents = Chain(cluster, 0, path);
        entry.entries = Entries(contents, path, level + 1);
      } else if (size > 0) {
        entry.bytes = Chain(cluster, size, path);
      }
      entries.push_back(std::move(entry));
    }
    return entries;
  }

  std::string_view image_;
  DiskFormat format_;
  bool fat12_ = true;
  std::uint32_t clusters_ = 0;
  std::uint32_t rootSectors_ = 0;
  std::uint32_t firstRootSector_ = 0;
  std::uint32_t firstDataSector_ = 0;
  std::size_t fatStart_ = 0;
  std::uint32_t clusterBytes_ = 0;
  std::vector<bool> used_;
};

}  // namespace

std::optional<FatVolume> ReadFatImage(std::string_view image, std::string& problem) {
  try {
    return Reader(image).Read();
  } catch (const Damaged& damaged) {
    problem = damaged.what();
    return std::nullopt;
  }
}

}  // namespace drives
