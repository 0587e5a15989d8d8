// Byte files: blocks, positions, dates, and new files that never empty their
// own source.
#include "dos/byte_file.h"

#include <sys/stat.h>

#include "support/dos_fixture.h"

namespace {

using dos::ByteFile;
using dos::IoResult;

class ByteFileTest : public DosTest {
 protected:
  void SetUp() override { StartWithC(); }
};

TEST_F(ByteFileTest, BlocksAndPositions) {
  tree.Write("c/MORVA.DIC", "0123456789");
  ByteFile file;
  file.Assign("C:\\MORVA.DIC");
  file.Reset();
  EXPECT_EQ(file.FileSize(), 10);
  char buffer[16] = {};
  file.Seek(6);
  EXPECT_EQ(file.BlockRead(buffer, sizeof buffer), 4u);  // a short read at the end is no error
  EXPECT_EQ(std::string(buffer, 4), "6789");
  EXPECT_TRUE(file.Eof());
  file.Seek(2);
  EXPECT_EQ(file.BlockWrite("AB", 2), 2u);
  EXPECT_EQ(file.FilePos(), 4);
  file.Close();
  EXPECT_EQ(IoResult(), 0);
  EXPECT_EQ(tree.Read("c/MORVA.DIC"), "01AB456789");
}

TEST_F(ByteFileTest, LargeHostCallsKeepTheProgramsBlocksAndPositions) {
  // Opened for reading only, a file is read from the host in large pieces,
  // and a new file is written in large pieces; the program sees its blocks
  // and positions as it would without.
  std::string bytes(3 * 1024 * 1024 + 5, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 / 3);
  tree.Write("c/MORVA.OVR", bytes);
  ByteFile file;
  file.Assign("C:\\MORVA.OVR");
  file.Reset(true);
  std::string block(16385, '\0');
  EXPECT_EQ(file.BlockRead(block.data(), block.size()), 16385u);
  EXPECT_EQ(block, bytes.substr(0, 16385));
  EXPECT_EQ(file.FilePos(), 16385);
  file.Seek(2 * 1024 * 1024 - 3);
  EXPECT_EQ(file.BlockRead(block.data(), 10), 10u);
  EXPECT_EQ(block.substr(0, 10), bytes.substr(2 * 1024 * 1024 - 3, 10));
  file.Seek(static_cast<std::int32_t>(bytes.size()) - 4);
  EXPECT_FALSE(file.Eof());
  EXPECT_EQ(file.BlockRead(block.data(), block.size()), 4u);
  EXPECT_TRUE(file.Eof());
  // A block larger than what is read ahead, after a small one.
  file.Seek(5);
  EXPECT_EQ(file.BlockRead(block.data(), 3), 3u);
  std::string whole(bytes.size(), '\0');
  EXPECT_EQ(file.BlockRead(whole.data(), whole.size()), bytes.size() - 8);
  EXPECT_TRUE(whole.substr(0, bytes.size() - 8) == bytes.substr(8));
  file.Close();
  EXPECT_EQ(IoResult(), 0);

  // Written anew in small and large blocks, the file holds them in order.
  ByteFile copy;
  copy.Assign("C:\\MORVA.BAK");
  copy.Rewrite();
  const std::size_t large = 2 * 1024 * 1024, rest = bytes.size() - 100 - large;
  EXPECT_EQ(copy.BlockWrite(bytes.data(), 100), 100u);
  EXPECT_EQ(copy.BlockWrite(bytes.data() + 100, large), large);
  EXPECT_EQ(copy.BlockWrite(bytes.data() + 100 + large, rest), rest);
  copy.Close();
  EXPECT_EQ(IoResult(), 0);
  EXPECT_TRUE(tree.Read("c/MORVA.BAK") == bytes);
}

TEST_F(ByteFileTest, ReadOnlyFilesOpenOnlyForReading) {
  const fs::path path = tree.Write("c/MORVA.EXE", "MZ");
  chmod(path.c_str(), 0444);
  ByteFile file;
  file.Assign("C:\\MORVA.EXE");
  file.Reset();
  EXPECT_EQ(IoResult(), dos::kAccessDenied);
  file.Rewrite();
  EXPECT_EQ(IoResult(), dos::kAccessDenied);
  file.Reset(true);
  EXPECT_EQ(IoResult(), 0);
  file.Close();
  EXPECT_EQ(tree.Read("c/MORVA.EXE"), "MZ");
}

TEST_F(ByteFileTest, ACopyOntoItsOwnSourceKeepsTheSource) {
  tree.Write("c/MORVA.EXE", "program bytes");
  tree.Dir("d");
  // D: maps the same directory, so C:\MORVA.EXE and D:\MORVA.EXE are one file.
  Start("C=" + Drive("c") + ";D=" + Drive("c"));
  ByteFile source, destination;
  source.Assign("C:\\MORVA.EXE");
  source.Reset(true);
  destination.Assign("D:\\MORVA.EXE");
  destination.Rewrite();
  char buffer[64];
  const std::size_t got = source.BlockRead(buffer, sizeof buffer);
  EXPECT_EQ(got, 13u);
  destination.BlockWrite(buffer, got);
  destination.Close();
  source.Close();
  EXPECT_EQ(IoResult(), 0);
  EXPECT_EQ(tree.Read("c/MORVA.EXE"), "program bytes");
}

TEST_F(ByteFileTest, DateSetOnTheOpenFileSticksAtTwoSecondResolution) {
  // 1991-06-15 14:33:58
  const std::uint32_t stamp = ((11u << 9 | 6u << 5 | 15u) << 16) | (14u << 11 | 33u << 5 | 29u);
  ByteFile file;
  file.Assign("C:\\MORVA.OVR");
  file.Rewrite();
  file.BlockWrite("overlay", 7);
  EXPECT_EQ(file.SetFTime(stamp), 0);
  file.Close();
  EXPECT_EQ(IoResult(), 0);
  file.Reset(true);
  std::uint32_t read = 0;
  EXPECT_EQ(file.GetFTime(read), 0);
  EXPECT_EQ(read, stamp);
  file.Close();
  ByteFile closed;
  EXPECT_EQ(closed.GetFTime(read), dos::kInvalidHandle);
}

TEST_F(ByteFileTest, AFailedWriteNeverGivesTheNewFileItsName) {
  tree.Write("c/MORVA.DIC", "old dictionary");
  ByteFile file;
  file.Assign("C:\\MORVA.DIC");
  file.Rewrite();
  file.BlockWrite("new", 3);
  file.Discard();
  EXPECT_EQ(tree.Read("c/MORVA.DIC"), "old dictionary");
  file.Erase();
  EXPECT_EQ(IoResult(), 0);
  EXPECT_FALSE(tree.Exists("c/MORVA.DIC"));
}

}  // namespace
