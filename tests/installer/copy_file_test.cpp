// One file copy: bytes, blocks, date, time and attributes kept; the source
// itself under another name left alone; a copy that fails part way leaving
// nothing of itself.
#include "installer/copy_file.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cerrno>

#include <array>
#include <ctime>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "dos/byte_file.h"
#include "dos/directory_search.h"
#include "dos/drive_services.h"
#include "support/file_size_limit.h"
#include "support/installer_run.h"
#include "support/user_xattrs.h"

// A disk that fails to tell a file's size: while a file is named here, the
// host's fstat(2) of it fails with EIO from the call numbered failFrom on
// (counted from 1), as on a failing disk. Every other fstat is the host's.
namespace {
struct StatFault {
  dev_t device = 0;
  ino_t inode = 0;
  int calls = 0;
  int failFrom = 0;  // 0: no fault planned
} statFault;
}  // namespace

extern "C" int fstat(int fd, struct stat* info) {
  using HostFstat = int (*)(int, struct stat*);
  static const auto host = reinterpret_cast<HostFstat>(dlsym(RTLD_NEXT, "fstat"));
  const int result = host(fd, info);
  if (result == 0 && statFault.failFrom > 0 && info->st_dev == statFault.device &&
      info->st_ino == statFault.inode && ++statFault.calls >= statFault.failFrom) {
    errno = EIO;
    return -1;
  }
  return result;
}

namespace {

constexpr std::size_t kBlock = 16385;

// Bytes that differ from block to block, so that a block written twice or
// left out shows.
std::string Bytes(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 7;
  for (char& c : bytes) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
  return bytes;
}

// 1991-06-15 14:33:58 local time, as the host keeps it and as DOS packs it.
std::time_t OldTime() {
  std::tm local{};
  local.tm_year = 91;
  local.tm_mon = 5;
  local.tm_mday = 15;
  local.tm_hour = 14;
  local.tm_min = 33;
  local.tm_sec = 58;
  local.tm_isdst = -1;
  return std::mktime(&local);
}
constexpr std::uint32_t kOldDosTime = ((11u << 9 | 6u << 5 | 15u) << 16) | (14u << 11 | 33u << 5 | 29u);

void SetHostTime(const fs::path& path, std::time_t time) {
  const utimbuf times{time, time};
  utime(path.c_str(), &times);
}

// What DOS tells of a file: its date and time and its attribute byte.
struct DosFacts {
  std::uint32_t time = 0;
  std::uint8_t attr = 0;
};
DosFacts FactsOf(const std::string& path) {
  DosFacts facts;
  dos::SearchRec rec;
  if (dos::FindFirst(path, dos::kAnyFile, rec) == 0) facts = {rec.Time(), rec.Attr()};
  return facts;
}

// Runs a body with the DOS layer started over the tree's drives. What the
// program prints is captured, failures of checks made inside the body
// included, so the body only gathers what the test then checks.
void InLayer(InstallerTree& tree, const std::function<void()>& body) {
  const InstallerRun run = RunInInstaller(tree, "", body);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
}

int Copy(const std::string& source, const std::string& destination) {
  std::array<char, kBlock> buffer;
  return CopyFile(source, destination, buffer.data(), buffer.size());
}

TEST(CopyFile, BytesBlocksDateAndAttributes) {
  const struct {
    std::size_t size;
    std::size_t blocks;
  } cases[] = {
      {0, 0},                    // an empty file is created and dated all the same
      {kBlock, 1},               // one whole block
      {kBlock + 1, 2},           // one byte more takes a second block
      {3 * 1024 * 1024 + 7, 192},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    InstallerTree tree;
    const fs::path source = tree.Write("a/MORVA.OVR", Bytes(c.size));
    SetHostTime(source, OldTime());
    chmod(source.c_str(), 0444);
    const bool marks = SupportsUserXattrs(tree.Path("a"));
    const std::uint8_t attr =
        dos::kReadOnly | dos::kArchive | (marks ? dos::kHidden | dos::kSystem : 0);
    int result = -1, marked = -1;
    std::size_t read = 0, written = 0;
    DosFacts copy;
    InLayer(tree, [&] {
      marked = dos::SetFileAttributes("A:\\MORVA.OVR", attr);
      read = dos::BlocksRead();
      written = dos::BlocksWritten();
      result = Copy("A:\\MORVA.OVR", "C:\\MORVA\\MORVA.OVR");
      read = dos::BlocksRead() - read;
      written = dos::BlocksWritten() - written;
      copy = FactsOf("C:\\MORVA\\MORVA.OVR");
    });
    EXPECT_EQ(marked, 0);
    EXPECT_EQ(result, kCopied);
    EXPECT_EQ(read, c.blocks);
    EXPECT_EQ(written, c.blocks);
    EXPECT_EQ(copy.time, kOldDosTime);
    EXPECT_EQ(copy.attr, attr);
    EXPECT_TRUE(tree.Read("c/MORVA/MORVA.OVR") == Bytes(c.size));
    EXPECT_EQ(FileNames(tree.Path("c/MORVA")), std::set<std::string>{"MORVA.OVR"});
  }
}

TEST(CopyFile, TheSourceUnderAnotherNameIsLeftAsItIs) {
  // E: maps the directory of C:, and C:\MORVA\MORVA.OVR is a hard link to
  // the distribution's file: both destinations are the source itself.
  InstallerTree tree;
  tree.Write("c/MORVA/MORVA.EXE", "editor");
  tree.Write("a/MORVA.OVR", "overlay");
  fs::create_hard_link(tree.Path("a/MORVA.OVR"), tree.Path("c/MORVA/MORVA.OVR"));
  for (const char* file : {"c/MORVA/MORVA.EXE", "a/MORVA.OVR"}) SetHostTime(tree.Path(file), OldTime());
  tree.SetEnv("MORVA_DRIVES", "A=" + tree.Path("a").string() + ",floppy1440;C=" +
                                  tree.Path("c").string() + ";E=" + tree.Path("c").string());
  struct stat before {};
  stat(tree.Path("c/MORVA/MORVA.EXE").c_str(), &before);
  int sameDirectory = -1, link = -1;
  InLayer(tree, [&] {
    sameDirectory = Copy("C:\\MORVA\\MORVA.EXE", "E:\\MORVA\\MORVA.EXE");
    link = Copy("A:\\MORVA.OVR", "C:\\MORVA\\MORVA.OVR");
  });
  EXPECT_EQ(sameDirectory, kCopied);
  EXPECT_EQ(link, kCopied);
  struct stat after {};
  stat(tree.Path("c/MORVA/MORVA.EXE").c_str(), &after);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtime, OldTime());
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.EXE"), "editor");
  EXPECT_TRUE(fs::equivalent(tree.Path("a/MORVA.OVR"), tree.Path("c/MORVA/MORVA.OVR")));
  EXPECT_EQ(tree.Read("a/MORVA.OVR"), "overlay");
  EXPECT_EQ(FileNames(tree.Path("c/MORVA")), (std::set<std::string>{"MORVA.EXE", "MORVA.OVR"}));
}

TEST(CopyFile, ADiskThatFillsLeavesNothingOfTheCopy) {
  // A file size limit stands in for a full disk. The disk fills in the
  // first megabyte, in the last of three whole blocks, and after a
  // megabyte of gathered writes.
  const struct {
    rlim_t limit;
    std::size_t size;
  } cases[] = {{40000, 100000}, {40000, 3 * kBlock}, {1500000, 2000000}};
  for (const auto& c : cases) {
    for (const bool existed : {false, true}) {
      SCOPED_TRACE(std::to_string(c.size) + (existed ? " over an earlier copy" : ""));
      InstallerTree tree;
      tree.Write("a/MORVA.EXE", Bytes(c.size));
      if (existed) tree.Write("c/MORVA/MORVA.EXE", "earlier version");
      int result = -1;
      InLayer(tree, [&] {
        const FileSizeLimit full(c.limit);
        result = Copy("A:\\MORVA.EXE", "C:\\MORVA\\MORVA.EXE");
      });
      EXPECT_EQ(result, kWriteFailed);
      if (existed) {
        EXPECT_EQ(tree.Read("c/MORVA/MORVA.EXE"), "earlier version");
        EXPECT_EQ(FileNames(tree.Path("c/MORVA")), std::set<std::string>{"MORVA.EXE"});
      } else {
        EXPECT_EQ(FileNames(tree.Path("c/MORVA")), std::set<std::string>{});
      }
    }
  }
}

// The test for the source's end asks the host for the file's size; when
// that fails, the copy failed reading, whether at its first end test or at
// the one after the last block.
TEST(CopyFile, AnEndTestThatCannotReadTheSourceIsAReadFailure) {
  // The first fstat of the source asks whether the destination is the
  // source itself; the second and third are the end tests.
  for (const int failFrom : {2, 3}) {
    SCOPED_TRACE(failFrom);
    InstallerTree tree;
    const fs::path source = tree.Write("a/MORVA.EXE", Bytes(2 * kBlock));
    struct stat info {};
    ASSERT_EQ(stat(source.c_str(), &info), 0);
    int result = -1;
    InLayer(tree, [&] {
      statFault = {info.st_dev, info.st_ino, 0, failFrom};
      result = Copy("A:\\MORVA.EXE", "C:\\MORVA\\MORVA.EXE");
      statFault = {};
    });
    EXPECT_EQ(result, kReadFailed);
    EXPECT_EQ(FileNames(tree.Path("c/MORVA")), std::set<std::string>{});
  }
}

TEST(CopyFile, ResultsBeforeTheCopy) {
  InstallerTree tree;
  tree.Write("a/MORVA.EXE", "editor");
  tree.Write("c/MORVA/MORVA.LSP", "read-only copy");
  chmod(tree.Path("c/MORVA/MORVA.LSP").c_str(), 0444);
  std::vector<int> results;
  InLayer(tree, [&] {
    results = {Copy("A:\\MISSING.EXE", "C:\\MORVA\\MISSING.EXE"),
               Copy("A:\\MORVA.EXE", "C:\\NOWHERE\\MORVA.EXE"),
               Copy("A:\\MORVA.EXE", "C:\\MORVA\\MORVA.LSP")};  // read-only
  });
  EXPECT_EQ(results, (std::vector<int>{kSourceUnreadable, kDestinationNotCreated, kDestinationNotCreated}));
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.LSP"), "read-only copy");
}

}  // namespace
