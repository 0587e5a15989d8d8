// The tests' own writer of FAT12 diskette images, independent of the
// programs' reader: a boot sector with its parameter block, two FATs, the
// root directory and the clusters of each directory and file, laid out one
// after the other. Images of a known layout let a test damage one byte of
// them and see the reader refuse it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct ImageFile {
  std::string path;               // "README.DOC", "SUB\\FILE.TXT"; a directory ends in "\\"
  std::string bytes;
  std::uint8_t attributes = 0x20;  // archive; 0x10 for a directory
  std::uint16_t date = (12 << 9) | (2 << 5) | 28;  // 1992-02-28
  std::uint16_t time = (4 << 11) | (3 << 5);        // 04:03:00
};

struct ImageGeometry {
  std::uint32_t totalSectors = 2880;  // 1.44 MB
  std::uint16_t rootEntries = 224;
  std::uint16_t sectorsPerFat = 9;
  std::uint8_t sectorsPerCluster = 1;
  std::uint8_t media = 0xF0;
};

// Where the writer put things, for tests that damage an image.
struct ImageLayout {
  std::size_t fatOffset = 512;
  std::size_t rootOffset = 0;
  std::size_t dataOffset = 0;
  std::size_t clusterBytes = 512;
  std::map<std::string, std::uint16_t> firstCluster;  // by path
  std::map<std::string, std::size_t> entryOffset;     // of each entry's 32 bytes, by path
};

inline std::string WriteFatImage(const std::vector<ImageFile>& files, const ImageGeometry& geometry = {},
                                 ImageLayout* layoutOut = nullptr) {
  constexpr std::size_t kSector = 512;
  std::string image(geometry.totalSectors * kSector, '\0');
  auto put16 = [&](std::size_t at, std::uint32_t value) {
    image[at] = static_cast<char>(value & 0xFF);
    image[at + 1] = static_cast<char>((value >> 8) & 0xFF);
  };
  auto put32 = [&](std::size_t at, std::uint32_t value) {
    put16(at, value & 0xFFFF);
    put16(at + 2, value >> 16);
  };
  image[0] = static_cast<char>(0xEB);
  image[1] = 0x3C;
  image[2] = static_cast<char>(0x90);
  image.replace(3, 8, "MORVATST");
  put16(11, kSector);
  image[13] = static_cast<char>(geometry.sectorsPerCluster);
  put16(14, 1);
  image[16] = 2;
  put16(17, geometry.rootEntries);
  put16(19, geometry.totalSectors);
  image[21] = static_cast<char>(geometry.media);
  put16(22, geometry.sectorsPerFat);
  image[510] = 0x55;
  image[511] = static_cast<char>(0xAA);

  ImageLayout layout;
  layout.fatOffset = kSector;
  layout.rootOffset = kSector * (1 + 2 * geometry.sectorsPerFat);
  layout.dataOffset = layout.rootOffset + geometry.rootEntries * 32;
  layout.clusterBytes = kSector * geometry.sectorsPerCluster;
  std::vector<std::uint16_t> fat = {static_cast<std::uint16_t>(0xF00 | geometry.media), 0xFFF};
  auto clusterOffset = [&](std::uint16_t cluster) { return layout.dataOffset + (cluster - 2) * layout.clusterBytes; };
  // A chain of clusters for so many bytes; none for none.
  auto allocate = [&](std::size_t bytes) -> std::uint16_t {
    const std::size_t count = (bytes + layout.clusterBytes - 1) / layout.clusterBytes;
    if (count == 0) return 0;
    const auto first = static_cast<std::uint16_t>(fat.size());
    for (std::size_t k = 0; k < count; ++k)
      fat.push_back(k + 1 == count ? 0xFFF : static_cast<std::uint16_t>(first + k + 1));
    return first;
  };

  // Directories first, so that each has its clusters before its entries.
  std::map<std::string, std::vector<const ImageFile*>> children;  // by directory path ("" for the root)
  for (const ImageFile& file : files) {
    std::string path = file.path;
    if (!path.empty() && path.back() == '\\') path.pop_back();
    const std::size_t slash = path.rfind('\\');
    children[slash == std::string::npos ? "" : path.substr(0, slash)].push_back(&file);
  }
  std::map<std::string, std::size_t> entryArea;  // where each directory's entries go
  entryArea[""] = layout.rootOffset;
  for (const ImageFile& file : files) {
    if (file.path.empty() || file.path.back() != '\\') continue;
    const std::string path = file.path.substr(0, file.path.size() - 1);
    const std::size_t entries = children[path].size() + 2;
    const std::uint16_t cluster = allocate(entries * 32);
    layout.firstCluster[path] = cluster;
    entryArea[path] = clusterOffset(cluster);
  }
  auto writeEntry = [&](std::size_t at, const std::string& name, std::uint8_t attributes, std::uint16_t cluster,
                        std::uint32_t size, std::uint16_t date, std::uint16_t time) {
    // "." and ".." are names of their own, not a base and an extension.
    const std::size_t dot = name[0] == '.' ? std::string::npos : name.find('.');
    std::string base = name.substr(0, dot), extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    base.resize(8, ' ');
    extension.resize(3, ' ');
    image.replace(at, 11, base + extension);
    image[at + 11] = static_cast<char>(attributes);
    put16(at + 22, time);
    put16(at + 24, date);
    put16(at + 26, cluster);
    put32(at + 28, size);
  };
  for (auto& [dir, list] : children) {
    std::size_t at = entryArea[dir];
    if (!dir.empty()) {
      writeEntry(at, ".", 0x10, layout.firstCluster[dir], 0, 0, 0);
      const std::size_t slash = dir.rfind('\\');
      writeEntry(at + 32, "..", 0x10, slash == std::string::npos ? 0 : layout.firstCluster[dir.substr(0, slash)], 0,
                 0, 0);
      at += 64;
    }
    for (const ImageFile* file : list) {
      const bool directory = !file->path.empty() && file->path.back() == '\\';
      std::string path = directory ? file->path.substr(0, file->path.size() - 1) : file->path;
      const std::string name = path.substr(path.rfind('\\') == std::string::npos ? 0 : path.rfind('\\') + 1);
      std::uint16_t cluster = 0;
      if (directory) {
        cluster = layout.firstCluster[path];
      } else {
        cluster = allocate(file->bytes.size());
        layout.firstCluster[path] = cluster;
        for (std::size_t k = 0; k < file->bytes.size(); k += layout.clusterBytes)
          image.replace(clusterOffset(static_cast<std::uint16_t>(cluster + k / layout.clusterBytes)),
                        std::min(layout.clusterBytes, file->bytes.size() - k), file->bytes, k,
                        std::min(layout.clusterBytes, file->bytes.size() - k));
      }
      layout.entryOffset[path] = at;
      writeEntry(at, name, directory ? (file->attributes | 0x10) : file->attributes, cluster,
                 directory ? 0 : static_cast<std::uint32_t>(file->bytes.size()), file->date, file->time);
      at += 32;
    }
  }
  for (int copy = 0; copy < 2; ++copy) {
    const std::size_t base = layout.fatOffset + copy * geometry.sectorsPerFat * kSector;
    for (std::size_t n = 0; n < fat.size(); ++n) {
      const std::size_t at = base + n + n / 2;
      const std::uint16_t pair = static_cast<std::uint16_t>(static_cast<std::uint8_t>(image[at]) |
                                                            static_cast<std::uint8_t>(image[at + 1]) << 8);
      put16(at, n % 2 ? (pair & 0x000F) | (fat[n] << 4) : (pair & 0xF000) | fat[n]);
    }
  }
  if (layoutOut) *layoutOut = layout;
  return image;
}
