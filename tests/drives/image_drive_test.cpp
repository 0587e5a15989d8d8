// A diskette image as a drive: DOS finds its files with their bytes, dates
// and marks, and the image's format in the drive's parameter block; every
// write fails as on a write-protected diskette, and neither the image nor
// what the programs read of it changes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dos/byte_file.h"
#include "dos/directory_search.h"
#include "dos/dos_start.h"
#include "dos/drive_services.h"
#include "dos/file_attr.h"
#include "dos/io_result.h"
#include "dos/text_file.h"
#include "drives/drive_map.h"
#include "drives/drive_parameters.h"
#include "support/dos_fixture.h"
#include "support/fat_image_writer.h"
#include "support/user_xattrs.h"

namespace {

using ImageDriveTest = DosTest;

constexpr std::uint16_t kDate = (12 << 9) | (2 << 5) | 28;  // 1992-02-28
constexpr std::uint16_t kTime = (4 << 11) | (3 << 5) | 7;   // 04:03:14

const std::vector<ImageFile> kFiles = {
    {"MORVA.EXE", std::string(3000, 'm'), 0x21, kDate, kTime},
    {"HIDDEN.SYS", "system", 0x06, kDate, kTime},
    {"PLAIN.TXT", "plain", 0x00, kDate, kTime},
    {"SUB\\", "", 0x10, kDate, kTime},
    {"SUB\\INNER.LSP", "(princ)", 0x20, kDate, kTime},
};

// Starts the layer with A: the image, and C: a directory.
void StartOnImage(ScratchTree& tree, const std::string& image) {
  tree.Write("disk.img", image);
  tree.Dir("c");
  tree.SetEnv("MORVA_DOSBOX_CONF", tree.Write("image.conf", "[autoexec]\nimgmount a " + tree.Path("disk.img").string() +
                                                               " -t floppy\nmount c " + tree.Path("c").string() +
                                                               "\na:\n")
                                       .string());
  dos::StartDos("");
}

TEST_F(ImageDriveTest, DosFindsTheImagesFilesWithTheirDatesAndMarks) {
  StartOnImage(tree, WriteFatImage(kFiles));
  std::string current;
  ASSERT_TRUE(dos::GetCurrentDirectory(0, current));
  EXPECT_EQ(current, "A:\\");
  const bool marks = SupportsUserXattrs(drives::DriveAt(0).root->hostPath);
  const struct {
    const char* path;
    std::uint8_t attr;
    std::string bytes;
  } expected[] = {
      {"A:\\MORVA.EXE", dos::kReadOnly | dos::kArchive, kFiles[0].bytes},
      {"A:\\HIDDEN.SYS", dos::kHidden | dos::kSystem, "system"},
      {"A:\\PLAIN.TXT", 0, "plain"},
      {"A:\\SUB\\INNER.LSP", dos::kArchive, "(princ)"},
  };
  for (const auto& file : expected) {
    dos::SearchRec rec;
    ASSERT_EQ(dos::FindFirst(file.path, dos::kAnyFile, rec), 0) << file.path;
    if (marks) {
      EXPECT_EQ(rec.Attr(), file.attr) << file.path;
    }
    EXPECT_EQ(rec.Time(), static_cast<std::uint32_t>(kDate) << 16 | kTime) << file.path;
    dos::ByteFile in;
    in.Assign(file.path);
    in.Reset(true);
    std::string bytes(file.bytes.size() + 10, '\0');
    bytes.resize(in.BlockRead(bytes.data(), bytes.size()));
    in.Close();
    EXPECT_EQ(dos::IoResult(), 0);
    EXPECT_EQ(bytes, file.bytes) << file.path;
  }
  // The drive's parameter block is the image's: a 1.44 MB diskette.
  const auto block = drives::ParameterBlockOf(0);
  ASSERT_TRUE(block);
  EXPECT_EQ((*block)[0x17], 0xF0);
  EXPECT_EQ((*block)[0x0D] | (*block)[0x0E] << 8, 2848);
  EXPECT_EQ((*block)[0x0F] | (*block)[0x10] << 8, 9);
}

// Every way of writing meets 150, as the runtime reports a write-protected
// diskette; a file opens for writing as on DOS, but takes no byte and no
// date. Nothing of the image or of its tree changes.
TEST_F(ImageDriveTest, EveryWriteFailsAsOnAWriteProtectedDiskette) {
  const std::string image = WriteFatImage(kFiles);
  StartOnImage(tree, image);
  const std::string treePath = drives::DriveAt(0).root->hostPath;
  const std::string before = ScratchTree::ReadHost(treePath + "/PLAIN.TXT");

  const auto refused = [](const char* what, const std::function<void()>& step) {
    step();
    EXPECT_EQ(dos::IoResult(), dos::kDiskWriteProtected) << what;
  };
  refused("a new file", [] {
    dos::TextFile out;
    out.Assign("A:\\NEW.TXT");
    out.Rewrite();
  });
  refused("a file replaced", [] {
    dos::ByteFile out;
    out.Assign("A:\\PLAIN.TXT");
    out.Rewrite();
  });
  refused("an erase", [] {
    dos::TextFile file;
    file.Assign("A:\\PLAIN.TXT");
    file.Erase();
  });
  refused("a rename", [] {
    dos::TextFile file;
    file.Assign("A:\\PLAIN.TXT");
    file.Rename("A:\\OTHER.TXT");
  });
  refused("a directory", [] { dos::MakeDirectory("A:\\NEWDIR"); });
  EXPECT_EQ(dos::SetFileAttributes("A:\\PLAIN.TXT", dos::kHidden), dos::kDiskWriteProtected);
  dos::ByteFile open;
  open.Assign("A:\\PLAIN.TXT");
  open.Reset();
  EXPECT_EQ(dos::IoResult(), 0) << "a file opens for writing";
  EXPECT_EQ(open.BlockWrite("xx", 2), 0u);
  EXPECT_EQ(dos::IoResult(), dos::kDiskWriteProtected);
  EXPECT_EQ(open.SetFTime(0), dos::kDiskWriteProtected);
  open.Close();
  EXPECT_EQ(dos::IoResult(), 0);
  // A read-only file stays refused as DOS refuses it, before the medium.
  dos::ByteFile readOnly;
  readOnly.Assign("A:\\MORVA.EXE");
  readOnly.Reset();
  EXPECT_EQ(dos::IoResult(), dos::kAccessDenied);

  EXPECT_EQ(tree.Read("disk.img"), image);
  EXPECT_EQ(ScratchTree::ReadHost(treePath + "/PLAIN.TXT"), before);
  dos::SearchRec rec;
  EXPECT_NE(dos::FindFirst("A:\\NEW*.*", dos::kAnyFile, rec), 0);
}

// The image's tree is the program's own and goes when the drives are
// mapped anew (and when the program ends).
TEST_F(ImageDriveTest, TheImagesTreeGoesWithItsDrive) {
  StartOnImage(tree, WriteFatImage(kFiles));
  const std::string treePath = drives::DriveAt(0).root->hostPath;
  EXPECT_TRUE(fs::exists(treePath + "/SUB/INNER.LSP"));
  EXPECT_EQ(fs::path(drives::MappedDrives()[0].hostDir), fs::canonical(tree.Path("disk.img")))
      << "the image is what is shown";
  StartWithC();
  EXPECT_FALSE(fs::exists(treePath));
}

}  // namespace
