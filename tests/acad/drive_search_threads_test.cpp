// The drive search's ordered walk, on one, two and four threads, against the
// walk by SearchDirectory alone: random
// drives (deep and wide trees, links inside the drive and out of it, hidden,
// system and archived directories, one name in two spellings, names DOS
// cannot show, paths too long for DOS) give the same lists, counts and
// InstallDir in the same order; the number of threads is the one asked for;
// and a break during the walk leaves no thread behind.
#include <gtest/gtest.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "acad/acad_dirs.h"
#include "acad/drive_search.h"
#include "console/keyboard.h"
#include "dialogue/run_state.h"
#include "support/installer_run.h"
#include "support/user_xattrs.h"

namespace {

namespace fs = std::filesystem;

// A random drive C: (and a little of D:, which links from C: lead out to).
class RandomDrive {
 public:
  RandomDrive(InstallerTree& tree, unsigned seed, bool marks)
      : tree_(tree), random_(seed), marks_(marks) {}

  void Make() {
    const int budget = Pick(40, 1500);
    Directory("c", 0, budget);
    tree_.Write("d/ACAD/ACAD.LSP", "");
    tree_.Write("d/OUT/MORVA.LSP", "");
    dirs_.push_back("d/ACAD");
    const int links = Pick(0, 12);
    for (int i = 0; i < links; ++i) Link();
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Chance(int percent) { return Pick(1, 100) <= percent; }

  // A directory name as a DOS drive holds them, now and then one DOS
  // cannot show, one named like a device or one spelled in lower case.
  std::string Name() {
    static const char* const kOdd[] = {"Long directory name", "NUL", "con", "ACAD.LSP", "MORVA.LSP", "a b"};
    if (Chance(4)) return kOdd[Pick(0, 5)];
    std::string name;
    const int length = Chance(30) ? 8 : Pick(1, 8);
    for (int i = 0; i < length; ++i) name += static_cast<char>('A' + Pick(0, 5));
    if (Chance(15)) name += ".D" + std::to_string(Pick(0, 9));
    if (Chance(20))
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
  }

  void Directory(const std::string& path, int depth, int budget) {
    dirs_.push_back(path);
    tree_.Dir(path);
    if (Chance(12)) tree_.Write(path + "/ACAD.LSP", "");
    if (Chance(6)) tree_.Write(path + "/acad.lsp", "");  // the upper-case spelling wins where both are
    if (Chance(12)) tree_.Write(path + "/ACAD.PGP", "");
    if (Chance(3)) tree_.Write(path + "/MORVA.LSP", "");
    if (Chance(20)) tree_.Write(path + "/PLAN.DWG", "");
    if (depth > 0 && marks_ && Chance(10)) {
      static const char* const kMarks[] = {"0x12", "0x14", "0x30", "0x11", "0x10", "0x0"};
      const std::string value = kMarks[Pick(0, 5)];
      setxattr(tree_.Path(path).c_str(), "user.DOSATTRIB", value.data(), value.size(), 0);
    }
    if (budget <= 1 || depth > 12) return;
    // Mostly a few subdirectories, now and then a wide directory or a deep
    // chain.
    const int count = Chance(5) ? std::min(budget - 1, Pick(60, 200)) : Chance(10) ? 1 : Pick(1, 6);
    int left = budget - 1;
    for (int i = 0; i < count && left > 0; ++i) {
      const int share = i + 1 == count ? left : Pick(1, std::max(1, left / (count - i) * 2));
      std::string name = Name();
      if (Chance(5) && fs::exists(tree_.Path(path + "/" + name))) {
        // The same name in a second spelling.
        for (char& c : name) c = static_cast<char>(std::islower(static_cast<unsigned char>(c)) ? std::toupper(c) : std::tolower(c));
      }
      if (fs::exists(tree_.Path(path + "/" + name))) continue;
      Directory(path + "/" + name, depth + 1, std::min(share, left));
      left -= share;
    }
  }

  // A link in a directory of C: to another directory of C: (relative or by
  // the drive's own absolute path), to a directory above it, out to D:, to
  // a file, or to nothing.
  void Link() {
    const std::string& at = dirs_[Pick(0, static_cast<int>(dirs_.size()) - 1)];
    if (at.rfind("c", 0) != 0) return;
    const std::string& to = dirs_[Pick(0, static_cast<int>(dirs_.size()) - 1)];
    const fs::path from = tree_.Path(at);
    std::string target;
    switch (Pick(0, 4)) {
      case 0:
      case 1:
        target = fs::relative(tree_.Path(to), from).string();
        break;
      case 2:
        target = tree_.Path(to).string();
        break;
      case 3:
        target = fs::relative(tree_.Path(to), from).string() + "/ACAD.LSP";
        break;
      default:
        target = "../NOWHERE";
    }
    const std::string name = Chance(50) ? "LINK" + std::to_string(Pick(0, 99)) : "ACAD.PGP";
    // A name that is taken already keeps what it holds: the drive is random
    // either way.
    [[maybe_unused]] const int made = symlink(target.c_str(), (from / name).c_str());
  }

  InstallerTree& tree_;
  std::mt19937 random_;
  bool marks_;
  std::vector<std::string> dirs_;
};

struct SearchResult {
  AcadDirList lsp, pgp;
  std::int16_t lspCount = 0, pgpCount = 0;
  std::string installDir;
  bool operator==(const SearchResult&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SearchResult& result) {
  out << "InstallDir " << result.installDir << "; ACAD.LSP " << result.lspCount << ":";
  for (const auto& dir : result.lsp) out << " " << dir;
  out << "; ACAD.PGP " << result.pgpCount << ":";
  for (const auto& dir : result.pgp) out << " " << dir;
  return out;
}

// The search on a number of threads, or ("plain") by SearchDirectory alone.
SearchResult SearchWith(InstallerTree& tree, const std::string& threads) {
  const bool plain = threads == "plain";
  tree.SetEnv("MORVA_SEARCH_THREADS", plain ? "1" : threads);
  SearchResult result;
  const InstallerRun run = RunAsInstaller(tree, "", [&] {
    StartInstaller();
    SetPlainDriveWalk(plain);
    SearchAcadFiles();
    SetPlainDriveWalk(false);
    result = {AcadDirs.AcadLspDirs, AcadDirs.AcadPgpDirs, AcadDirs.AcadLspCount, AcadDirs.AcadPgpCount,
              RunState.InstallDir};
  });
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  return result;
}

int ThreadsOfThisProcess() {
  int count = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/task")) count += entry.is_directory();
  return count;
}

TEST(DriveSearchThreads, RandomDrivesGiveThePlainWalksResult) {
  const int drives = std::getenv("MORVA_RANDOM_DRIVES") ? std::atoi(std::getenv("MORVA_RANDOM_DRIVES")) : 40;
  bool marks = true;
  for (int seed = 1; seed <= drives; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    InstallerTree tree;
    if (seed == 1 && !SupportsUserXattrs(tree.Path("c"))) {
      std::printf("hidden and system directories left out: no user extended attributes here\n");
      marks = false;
    }
    RandomDrive(tree, static_cast<unsigned>(seed), marks).Make();
    const SearchResult plain = SearchWith(tree, "plain");
    for (const char* threads : {"1", "2", "4"}) EXPECT_EQ(SearchWith(tree, threads), plain) << threads;
  }
}

// A link met first leads into a real subtree that a helper has walked by
// then: the link lies too deep for DOS to look into, so the walk met the
// subtree's top and nothing below it, and a walk on one thread never enters
// the subtree again. All of what the helper found there is dropped, its
// second subdirectory too, which nothing met before. The long first branch
// keeps the program's thread busy while the helper takes the subtree.
TEST(DriveSearchThreads, ASubtreeMetThroughALinkIsDroppedWhole) {
  InstallerTree tree;
  const std::string deep = "c/AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGGGGG";
  tree.Dir(deep);
  for (int sub = 0; sub < 3000; ++sub) tree.Dir("c/AAAAAAAA/B" + std::to_string(sub));
  ASSERT_EQ(symlink(tree.Path("c/ZZZZZZZZ").c_str(), tree.Path(deep + "/LINK").c_str()), 0);
  tree.Dir("c/ZZZZZZZZ/S1");
  tree.Write("c/ZZZZZZZZ/S2/ACAD.LSP", "");
  const SearchResult plain = SearchWith(tree, "plain");
  EXPECT_EQ(plain.lspCount, 0) << plain;
  for (int round = 0; round < 5; ++round) EXPECT_EQ(SearchWith(tree, "2"), plain) << "round " << round;
}

TEST(DriveSearchThreads, ThreadsAsTold) {
  // The most threads the process has while the search walks, sampled from
  // beside it: one thread walks without a helper, two with one. A count
  // that is no number from 1 to 4 stops the start with the variable named.
  InstallerTree tree;
  for (int top = 0; top < 10; ++top)
    for (int sub = 0; sub < 400; ++sub) tree.Dir("c/DIR" + std::to_string(top) + "/SUB" + std::to_string(sub));
  const int before = ThreadsOfThisProcess();
  for (const auto& [threads, helpers] : {std::pair{"1", 0}, std::pair{"2", 1}}) {
    tree.SetEnv("MORVA_SEARCH_THREADS", threads);
    std::atomic<bool> searching{true};
    std::atomic<int> most{0};
    std::thread sampler([&] {
      while (searching) {
        most = std::max(most.load(), ThreadsOfThisProcess());
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    });
    const InstallerRun run = RunAsInstaller(tree, "", [&] {
      StartInstaller();
      SearchAcadFiles();
    });
    searching = false;
    sampler.join();
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(most - 1 - before, helpers) << threads;  // less the sampler
    EXPECT_EQ(ThreadsOfThisProcess(), before) << threads;
  }
  for (const char* wrong : {"0", "5", "two", "12"}) {
    tree.SetEnv("MORVA_SEARCH_THREADS", wrong);
    const InstallerRun run = RunAsInstaller(tree, "", [] { StartInstaller(); });
    EXPECT_NE(run.exitCode, 0) << wrong;
    EXPECT_NE(run.errors.find("MORVA_SEARCH_THREADS"), std::string::npos) << wrong << ": " << run.errors;
  }
}

TEST(DriveSearchThreads, BreakDuringTheWalk) {
  // Ctrl-C waiting when a two-thread walk starts, with the helper already
  // taking directories: the installer ends with the break message, and the
  // helper has ended with it. (The terminal test types it in mid-walk.)
  InstallerTree tree;
  for (int top = 0; top < 8; ++top)
    for (int sub = 0; sub < 300; ++sub) tree.Dir("c/DIR" + std::to_string(top) + "/SUB" + std::to_string(sub));
  tree.SetEnv("MORVA_SEARCH_THREADS", "2");
  const int before = ThreadsOfThisProcess();
  const InstallerRun run = RunAsInstaller(tree, "<Ctrl-C>", [] {
    StartInstaller();
    crt::Idle();
    SearchAcadFiles();
  });
  EXPECT_EQ(run.exitCode, kExitBreak);
  EXPECT_EQ(InstallerRun::Row(2), "MORVA installation aborted.");
  EXPECT_EQ(ThreadsOfThisProcess(), before);
}

}  // namespace
