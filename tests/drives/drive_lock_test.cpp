// One run at a time: while a run holds its drives, another program on an
// overlapping tree says who holds them and gives up or waits; a run on a
// separate tree goes on, and a killed holder blocks nobody.
#include "drives/drive_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

#include "support/dos_fixture.h"
#include "support/morva_process_name.h"
#include "support/process_run.h"

namespace {

const std::string kMorvadic = MORVA_BINARY_DIR "/tools/morvadic/morvadic";

class DriveLockTest : public DosTest {
 protected:
  // The holder starts on its drive C:, so that it holds the test's own
  // folders and nothing that another test shares.
  void SetUp() override {
    here_.emplace(tree.Dir("c"));
    StartWithC();
  }
  void TearDown() override {
    drives::UnlockDrives();
    here_.reset();
  }

  // morvadic making a dictionary in a host folder.
  ProcessRun MakeDictionary(const std::string& folder, const ProcessEnvironment& env = {}) {
    tree.Dir(folder);
    return RunProcess(tree, kMorvadic, {"new", tree.Path(folder + "/X.DIC").string()}, env);
  }

 private:
  const NamedAsMorvaProgram asMorva_;
  std::optional<InDirectory> here_;
};

TEST_F(DriveLockTest, AProgramOnAnOverlappingTreeNamesTheHolderAndGivesUp) {
  drives::LockDrives([](const std::string&) {});
  // Inside the drive, deeper inside it, and above it: all overlap.
  for (const std::string folder : {"c/MORVA", "c/MORVA/SUB/DEEP", "."}) {
    SCOPED_TRACE(folder);
    const ProcessRun run = MakeDictionary(folder);
    EXPECT_EQ(run.code, drives::kExitDrivesInUse);
    EXPECT_NE(run.err.find("(process " + std::to_string(getpid()) + ")"), std::string::npos) << run.err;
    // The tool's own drive is no drive the user knows.
    EXPECT_EQ(run.err.find("drive C:"), std::string::npos) << run.err;
    EXPECT_FALSE(tree.Exists(folder + "/X.DIC"));
  }
  // Beside it: a separate tree.
  EXPECT_EQ(MakeDictionary("elsewhere").code, 0);
}

TEST_F(DriveLockTest, AProgramWaitsForTheDrivesWhenToldTo) {
  drives::LockDrives([](const std::string&) {});
  std::thread release([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    drives::UnlockDrives();
  });
  const ProcessRun run = MakeDictionary("c/MORVA", {{"MORVA_LOCK_WAIT", "30"}});
  release.join();
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.err.find("is in use by"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("waiting up to 30 s"), std::string::npos) << run.err;
  EXPECT_TRUE(tree.Exists("c/MORVA/X.DIC"));
}

TEST_F(DriveLockTest, AKilledHolderBlocksNobody) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    // The child holds the drives until it is killed; it never returns into
    // the test framework.
    close(ready[0]);
    try {
      drives::LockDrives([](const std::string&) {});
    } catch (...) {
      _exit(1);
    }
    const char locked = 'L';
    if (write(ready[1], &locked, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  close(ready[1]);
  char locked = 0;
  ASSERT_EQ(read(ready[0], &locked, 1), 1) << "the holder could not lock the drives";
  close(ready[0]);
  EXPECT_EQ(MakeDictionary("c/MORVA").code, drives::kExitDrivesInUse);
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  EXPECT_EQ(MakeDictionary("c/MORVA").code, 0);
}

// A process that is no MORVA program holds a lock: one on a directory
// above the drives keeps no run out (anyone could take it), one on a
// drive's own directory does, and the message says whose it is.
TEST_F(DriveLockTest, ALockOfAnotherProgramIsNamedAsSuchAndStopsNoRunAboveIt) {
  for (const std::string held : {".", "c/MORVA"}) {
    SCOPED_TRACE(held);
    tree.Dir("c/MORVA");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    if (holder == 0) {
      prctl(PR_SET_NAME, "holder");
      close(ready[0]);
      const int fd = open(tree.Path(held).c_str(), O_RDONLY | O_DIRECTORY);
      const char locked = 'L';
      if (fd < 0 || flock(fd, LOCK_EX) != 0 || write(ready[1], &locked, 1) != 1) _exit(1);
      pause();
      _exit(0);
    }
    close(ready[1]);
    char locked = 0;
    ASSERT_EQ(read(ready[0], &locked, 1), 1) << "the holder could not lock " << held;
    close(ready[0]);
    const ProcessRun run = MakeDictionary("c/MORVA");
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    if (held == ".") {
      EXPECT_EQ(run.code, 0) << run.err;
    } else {
      EXPECT_EQ(run.code, drives::kExitDrivesInUse);
      EXPECT_NE(run.err.find(tree.Path("c/MORVA").string() + ") is locked by holder (process " +
                             std::to_string(holder) + "), which is no MORVA program"),
                std::string::npos)
          << run.err;
    }
    fs::remove_all(tree.Path("c/MORVA"));
  }
}

}  // namespace
