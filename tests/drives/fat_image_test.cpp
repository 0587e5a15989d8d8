// The reader of diskette images: volumes made by mkfs.fat and mcopy and by
// the tests' own writer read back whole, and damaged or foreign ones are
// refused with what is wrong.
#include "drives/fat_image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>

#include "support/fat_image_writer.h"
#include "support/scratch_tree.h"

namespace {

using drives::FatEntry;
using drives::FatVolume;

// Returns a pointer to the first entry whose name matches exactly, or nullptr when there is none.
// The pointer points into the vector, so it is valid only while that vector lives.
const FatEntry* Find(const std::vector<FatEntry>& entries, const std::string& name) {
  for (const FatEntry& entry : entries)
    if (entry.name == name) return &entry;
  return nullptr;
}

// Asks the shell's `command -v` whether the tool is on the PATH. Its output is discarded, and only
// an exit status of 0 counts as installed.
bool Installed(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// An image that the host's own tools made, read back: the format of a
// 1.44 MB diskette, each file with its bytes, date and marks, a directory
// with its files; long-name parts and the volume label are no files.
TEST(FatImage, AnImageMadeByTheHostsToolsReadsBackWhole) {
  if (!Installed("mkfs.fat") || !Installed("mcopy") || !Installed("mattrib"))
    GTEST_SKIP() << "mkfs.fat, mcopy and mattrib are not installed (Debian packages dosfstools, mtools)";
  ScratchTree tree;
  const std::string image = tree.Path("disk.img").string();
  tree.Write("README.DOC", "read me\r\n");
  tree.Write("MORVA.EXE", std::string(70000, 'x') + "end");
  tree.Write("Long name.txt", "long");
  tree.Write("SUB/INNER.LSP", "(princ)");
  // Every step is joined with &&, so the first step that fails makes std::system return nonzero.
  // touch sets the timestamp before `mcopy -m` copies it. The seconds are even (06) because a FAT
  // time stores seconds halved.
  const std::string commands =
      "cd " + tree.Root().string() + " && touch -d '1992-02-28 04:03:06' README.DOC MORVA.EXE SUB/INNER.LSP && "
      "mkfs.fat -C -n MORVADISK " + image + " 1440 >/dev/null && "
      "MTOOLS_SKIP_CHECK=1 mcopy -m -i " + image + " README.DOC MORVA.EXE 'Long name.txt' SUB ::/ && "
      "MTOOLS_SKIP_CHECK=1 mattrib -i " + image + " +h +s ::/README.DOC && "
      "MTOOLS_SKIP_CHECK=1 mattrib -i " + image + " +r -a ::/MORVA.EXE";
  ASSERT_EQ(std::system(commands.c_str()), 0) << commands;

  std::string problem;
  // ReadFatImage takes the whole image as bytes. On refusal it returns nothing and fills
  // `problem`, which each assertion prints.
  const std::optional<FatVolume> volume = drives::ReadFatImage(ScratchTree::ReadHost(image), problem);
  ASSERT_TRUE(volume) << problem;
  EXPECT_EQ(volume->format.media, 0xF0);
  EXPECT_EQ(volume->format.fats, 2);
  EXPECT_EQ(volume->format.sectorsPerFat, 9);
  // A 1.44 MB diskette has 2880 sectors. Take away 1 boot sector, 2×9 FAT sectors and 224×32/512 =
  // 14 root sectors, and 2847 one-sector clusters are left. Data clusters are numbered from 2, so
  // the highest is 2848.
  EXPECT_EQ(volume->format.highestCluster, 2848);
  EXPECT_EQ(volume->format.sectorsPerCluster, 1);
  EXPECT_EQ(volume->format.rootEntries, 224);

  // Four entries: README.DOC, MORVA.EXE, LONGNA~1.TXT and SUB. The volume label MORVADISK and the
  // long-name parts are not counted.
  ASSERT_EQ(volume->root.size(), 4u);
  const FatEntry* readme = Find(volume->root, "README.DOC");
  ASSERT_NE(readme, nullptr);
  EXPECT_EQ(readme->bytes, "read me\r\n");
  EXPECT_EQ(readme->attributes, drives::kFatHidden | drives::kFatSystem | drives::kFatArchive);
  // Dates are packed as (year − 1980) << 9 | month << 5 | day, so 1992-02-28 gives 12, 2, 28.
  // Times store seconds halved, so 04:03:06 gives 4, 3, 3.
  EXPECT_EQ(readme->date, (12 << 9) | (2 << 5) | 28);
  EXPECT_EQ(readme->time, (4 << 11) | (3 << 5) | 3);
  const FatEntry* program = Find(volume->root, "MORVA.EXE");
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(program->bytes, std::string(70000, 'x') + "end");
  // mattrib -a cleared the archive mark that mcopy sets, so the read-only mark is left alone.
  EXPECT_EQ(program->attributes, drives::kFatReadOnly);
  // A long name is reached by its short one, as DOS reaches it.
  ASSERT_NE(Find(volume->root, "LONGNA~1.TXT"), nullptr);
  EXPECT_EQ(Find(volume->root, "LONGNA~1.TXT")->bytes, "long");
  const FatEntry* sub = Find(volume->root, "SUB");
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(sub->IsDirectory());
  ASSERT_EQ(sub->entries.size(), 1u);
  EXPECT_EQ(sub->entries[0].name, "INNER.LSP");
  EXPECT_EQ(sub->entries[0].bytes, "(princ)");
}

// A FAT16 diskette (2.88 MB of one-sector clusters) reads back too.
TEST(FatImage, AFat16DisketteReadsBack) {
  if (!Installed("mkfs.fat") || !Installed("mcopy"))
    GTEST_SKIP() << "mkfs.fat and mcopy are not installed (Debian packages dosfstools, mtools)";
  ScratchTree tree;
  const std::string image = tree.Path("fat16.img").string();
  tree.Write("LAST.BIN", std::string(2000000, 'z'));
  const std::string commands = "cd " + tree.Root().string() + " && mkfs.fat -C -F 16 -s 1 " + image +
                               " 2880 >/dev/null && MTOOLS_SKIP_CHECK=1 mcopy -i " + image + " LAST.BIN ::/";
  ASSERT_EQ(std::system(commands.c_str()), 0) << commands;
  std::string problem;
  const std::optional<FatVolume> volume = drives::ReadFatImage(ScratchTree::ReadHost(image), problem);
  ASSERT_TRUE(volume) << problem;
  // A FAT12 volume holds fewer than 4085 clusters. A highest cluster above 4086 therefore shows
  // that the reader took the volume as FAT16. The 2,000,000-byte file spans about 3907 one-sector
  // clusters.
  EXPECT_GT(volume->format.highestCluster, 4086);
  ASSERT_EQ(volume->root.size(), 1u);
  EXPECT_EQ(volume->root[0].bytes, std::string(2000000, 'z'));
}

// The tests' own writer and the reader agree on a small volume of any
// cluster size, files of every length about a cluster's, and nested
// directories.
TEST(FatImage, ImagesOfTheTestsWriterReadBack) {
  // Clusters of 512, 1024 and 2048 bytes. ONE.BIN fills exactly one cluster. MORE.BIN needs a
  // second cluster for its last byte.
  for (const std::uint8_t sectorsPerCluster : {1, 2, 4}) {
    const std::size_t cluster = 512u * sectorsPerCluster;
    // A name ending in a backslash is a directory. The third field is the attribute byte. The test
    // expects 0x12 to read back as directory plus hidden, and 0x01 as read-only.
    const std::vector<ImageFile> files = {
        {"EMPTY.TXT", ""},
        {"ONE.BIN", std::string(cluster, 'a')},
        {"MORE.BIN", std::string(cluster + 1, 'b')},
        {"A\\", "", 0x10},
        {"A\\B\\", "", 0x12},
        {"A\\B\\DEEP.TXT", "deep", 0x01},
    };
    const ImageGeometry geometry{720, 64, 3, sectorsPerCluster, 0xF9};
    std::string problem;
    const auto volume = drives::ReadFatImage(WriteFatImage(files, geometry), problem);
    ASSERT_TRUE(volume) << problem << " with " << int(sectorsPerCluster) << " sectors a cluster";
    EXPECT_EQ(volume->format.media, 0xF9);
    EXPECT_EQ(Find(volume->root, "EMPTY.TXT")->bytes, "");
    EXPECT_EQ(Find(volume->root, "ONE.BIN")->bytes, files[1].bytes);
    EXPECT_EQ(Find(volume->root, "MORE.BIN")->bytes, files[2].bytes);
    const FatEntry* b = Find(Find(volume->root, "A")->entries, "B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->attributes, drives::kFatDirectory | drives::kFatHidden);
    EXPECT_EQ(Find(b->entries, "DEEP.TXT")->bytes, "deep");
    EXPECT_EQ(Find(b->entries, "DEEP.TXT")->attributes, drives::kFatReadOnly);
  }
}

// Whatever is wrong with an image, it is refused, and the message says
// what, naming the file where a file's chain is at fault.
TEST(FatImage, DamagedAndForeignImagesAreRefusedWithWhatIsWrong) {
  const std::vector<ImageFile> files = {
      {"FIRST.TXT", std::string(1500, '1')},
      {"SECOND.TXT", std::string(600, '2')},
      {"SUB\\", "", 0x10},
      {"SUB\\THIRD.TXT", "3"},
  };
  ImageLayout layout;
  const std::string good = WriteFatImage(files, {}, &layout);
  // FAT12 packs two 12-bit entries into three bytes, so entry n starts at byte n + n/2. For
  // example, cluster 5 sits at offset 7. Being odd, it takes the high 12 bits of that
  // little-endian pair, and the low nibble, which belongs to cluster 4, is kept.
  auto setFat = [&](std::string& image, std::uint16_t cluster, std::uint16_t value) {
    const std::size_t at = layout.fatOffset + cluster + cluster / 2;
    auto pair = static_cast<std::uint16_t>(static_cast<std::uint8_t>(image[at]) | static_cast<std::uint8_t>(image[at + 1]) << 8);
    // An even cluster takes the low 12 bits and keeps the high nibble of its odd neighbour. value
    // must fit in 12 bits.
    pair = cluster % 2 ? (pair & 0x000F) | (value << 4) : (pair & 0xF000) | value;
    image[at] = static_cast<char>(pair & 0xFF);
    image[at + 1] = static_cast<char>(pair >> 8);
  };
  const std::uint16_t first = layout.firstCluster["FIRST.TXT"];
  const std::size_t secondEntry = layout.entryOffset["SECOND.TXT"];
  const std::size_t subEntry = layout.entryOffset["SUB"];
  const std::size_t thirdEntry = layout.entryOffset["SUB\\THIRD.TXT"];

  // A case names the damage, applies it to a copy of the good image, and gives a substring that
  // the refusal message must contain.
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    std::string problem;
  };
  // Boot sector bytes 11–12 hold the bytes per sector, 13 the sectors per cluster, 16 the FAT
  // count, 21 the media byte and 22–23 the sectors per FAT. A directory entry holds its name in
  // bytes 0–10, attributes in byte 11, the first cluster's low byte in byte 26 and the size in
  // bytes 28–31. In "too long", SECOND.TXT's 600 bytes (0x0258) become 0x1058 = 4184. Its two
  // 512-byte clusters still end at 1024.
  const std::vector<Case> cases = {
      {"shorter than a sector", [](std::string& i) { i.resize(300); }, "it is shorter than a boot sector"},
      {"cut short", [](std::string& i) { i.resize(100000); },
       "it holds 100000 bytes, where its boot sector gives 1474560"},
      {"no boot sector", [](std::string& i) { i.replace(11, 2, std::string(2, '\0')); },
       "its boot sector gives sectors of 0 bytes"},
      {"odd cluster", [](std::string& i) { i[13] = 3; }, "its boot sector gives 3 sectors to a cluster"},
      {"no FAT", [](std::string& i) { i.replace(22, 2, std::string(2, '\0')); }, "a FAT32 volume"},
      {"no media", [](std::string& i) { i[21] = 0x12; }, "no DOS media byte"},
      {"three FATs", [](std::string& i) { i[16] = 3; }, "its boot sector gives 3 FATs"},
      {"FAT too short", [](std::string& i) { i[22] = 1; }, "its FAT is too short for its"},
      {"bad cluster", [&](std::string& i) { setFat(i, first, 0xFF7); },
       "\\FIRST.TXT: its clusters lead to a cluster marked bad"},
      {"free cluster", [&](std::string& i) { setFat(i, first, 0); },
       "\\FIRST.TXT: its clusters leave the disk at cluster 0"},
      {"off the disk", [&](std::string& i) { setFat(i, first, 0xF00); },
       "\\FIRST.TXT: its clusters leave the disk at cluster 3840"},
      {"a loop", [&](std::string& i) { setFat(i, first, first); }, "\\FIRST.TXT: its cluster"},
      {"ends early", [&](std::string& i) { setFat(i, first + 1, 0xFFF); },
       "\\FIRST.TXT: its clusters end after 1024 of its 1500 bytes"},
      {"cross-linked", [&](std::string& i) { i[secondEntry + 26] = static_cast<char>(first); },
       "\\SECOND.TXT: its cluster " + std::to_string(first) + " is also another file's"},
      {"too long", [&](std::string& i) { i[secondEntry + 29] = 0x10; }, "\\SECOND.TXT: its clusters end after 1024 of its 4184 bytes"},
      {"lower case", [&](std::string& i) { i[secondEntry] = 's'; }, "an entry named \"sECOND.TXT\", which no DOS name"},
      {"blank inside", [&](std::string& i) { i[secondEntry + 2] = ' '; }, "which no DOS name can be"},
      {"two of a name", [&](std::string& i) { i.replace(secondEntry, 11, "FIRST   TXT"); },
       "\\: two entries named FIRST.TXT"},
      {"directory loop",
       [&](std::string& i) {
         // THIRD.TXT is turned into a directory whose first cluster is SUB's own, so walking it
         // re-enters SUB.
         i[thirdEntry + 11] = 0x10;
         i[thirdEntry + 26] = static_cast<char>(layout.firstCluster["SUB"]);
       },
       "\\SUB\\THIRD.TXT: its cluster"},
      {"directory without cluster", [&](std::string& i) { i[subEntry + 26] = 0; }, "\\SUB: a directory without a cluster"},
  };
  // Each case damages a fresh copy of `good`. The message only has to contain the expected text,
  // so cases such as "a loop" check just a prefix.
  for (const Case& c : cases) {
    std::string image = good;
    c.damage(image);
    std::string problem;
    EXPECT_FALSE(drives::ReadFatImage(image, problem)) << c.what;
    EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
  }
  // The undamaged image must still read. This shows that each refusal comes from its damage alone.
  std::string problem;
  EXPECT_TRUE(drives::ReadFatImage(good, problem)) << problem;
}

// Directories nested deeper than DOS can name are refused, however the
// image nests them.
TEST(FatImage, DirectoriesDeeperThanDosReachesAreRefused) {
  std::vector<ImageFile> files;
  std::string path;
  for (int level = 0; level < 40; ++level) {
    path += "D\\";
    files.push_back({path, "", 0x10});
  }
  std::string problem;
  EXPECT_FALSE(drives::ReadFatImage(WriteFatImage(files), problem));
  EXPECT_NE(problem.find("directories nested deeper than DOS reaches"), std::string::npos) << problem;
}

}  // namespace
