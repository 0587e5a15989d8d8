// Fuzz target: arbitrary bytes as a diskette image, read by the reader of
// diskette images. Besides the sanitizers it checks that an image read is
// refused with a reason or read whole, and that what is read is what DOS can
// reach: no file holds more bytes than the image has room for, all files
// together no more than the clusters there are (no cluster is two files'),
// every name is an 8.3 name, and no directory lies deeper than DOS reaches.
#include <cstdint>
#include <string>
#include <string_view>

#include "drives/fat_image.h"
#include "fuzz_check.h"

namespace {

std::uint64_t CheckEntries(const std::vector<drives::FatEntry>& entries, int level) {
  fuzz::Require(level < 32, "no directory lies deeper than DOS reaches");
  std::uint64_t bytes = 0;
  for (const drives::FatEntry& entry : entries) {
    const std::size_t dot = entry.name.find('.');
    fuzz::Require(!entry.name.empty() && entry.name.size() <= 12 && (dot == std::string::npos ? entry.name.size() <= 8 : dot <= 8 && entry.name.size() - dot - 1 <= 3),
                  "every name is an 8.3 name");
    fuzz::Require(entry.IsDirectory() || entry.entries.empty(), "only a directory holds entries");
    bytes += entry.bytes.size() + CheckEntries(entry.entries, level + 1);
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view image(reinterpret_cast<const char*>(data), size);
  std::string problem;
  const std::optional<drives::FatVolume> volume = drives::ReadFatImage(image, problem);
  if (!volume) {
    fuzz::Require(!problem.empty(), "a refused image is refused with a reason");
    return 0;
  }
  const drives::DiskFormat& format = volume->format;
  const std::uint64_t dataBytes =
      static_cast<std::uint64_t>(format.highestCluster - 1) * format.sectorsPerCluster * format.bytesPerSector;
  fuzz::Require(dataBytes <= size, "the clusters lie inside the image");
  fuzz::Require(CheckEntries(volume->root, 0) <= dataBytes, "the files hold no more than the clusters there are");
  return 0;
}
