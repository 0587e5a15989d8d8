// The programs as a user who is not root runs them, beside files of
// root's: a preview foretells the real run's ending; a file the user may
// not write is read-only; a host call that fails is named with its host
// path and reason; and a run meets another run's locks through a folder it
// cannot read and through a bind mount.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <signal.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "dialogue/dialogue.h"
#include "dos/dos_start.h"
#include "dos/io_result.h"
#include "dos/text_file.h"
#include "drives/drive_lock.h"
#include "support/in_directory.h"
#include "support/morva_process_name.h"
#include "support/other_user.h"
#include "support/program_run.h"
#include "support/sample_world.h"

namespace {

const std::string kMorvain = MORVA_BINARY_DIR "/src/installer/morvain";
const std::string kMorvacfg = MORVA_BINARY_DIR "/src/colorcfg/morvacfg";
const std::string kMorvadic = MORVA_BINARY_DIR "/tools/morvadic/morvadic";

// The first row of a final screen that holds text.
std::string FirstShownRow(const std::string& screen) {
  std::istringstream rows(screen);
  for (std::string row; std::getline(rows, row);)
    if (row.find_first_not_of(' ') != std::string::npos) return row;
  return "";
}

// A drive tree given to the user, whose journals are the user's too.
class OtherUserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    user_ = FindOtherUser();
    if (!user_) GTEST_SKIP() << "only root can run programs as another user here";
    tree.SetEnv("XDG_STATE_HOME", tree.Path("state").string());
    tree.SetEnv("MORVA_LPT1", tree.Path("printer").string());
  }

  // Gives the tree to the user, then gives root what it names.
  void GiveTreeAwayBut(const std::vector<std::string>& roots) {
    tree.Dir("state");
    GiveTo(*user_, tree.Root());
    for (const std::string& path : roots) GiveEntryTo(tree.Path(path), 0, 0);
  }

  ProcessRun Run(const std::string& program, const std::vector<std::string>& args, const std::string& keys,
                 const std::string& startDir) {
    const ProcessRun run = RunProcessAs(*user_, tree, program, args, {{"MORVA_KEYS", keys}}, "",
                                        tree.Path(startDir));
    if (run.code == 126 || run.code == 127) ADD_FAILURE() << "the user cannot start " << program;
    return run;
  }

  DriveTree tree;
  std::optional<OtherUser> user_;
};

// The preview's ending is the real run's, whatever the user may do on the
// drives: a file of root's the user cannot read, a drive the user may read
// but not write.
TEST_F(OtherUserTest, ThePreviewEndsAsTheRunDoes) {
  struct PreviewCase {
    const char* what;
    std::function<void(DriveTree&)> makeWorld;
    std::vector<std::string> roots;  // root's, 0600 for a file and 0755 for a folder
    std::string program, keys, startDir;
    int code;
  };
  const PreviewCase cases[] = {
      {"an Installation beside a file of root's in C:\\ACAD", MakeSampleWorld, {"c/ACAD/SECRET.DWG"}, kMorvain,
       kFirstInstallationKeys, "a", 0},
      {"a colour save beside a file of root's", MakeConfiguredWorld, {"c/MORVA/SECRET.DWG"}, kMorvacfg, "<F10>",
       "c/MORVA", 0},
      {"an Installation onto a drive the user may not write", MakeSampleWorld, {"c"}, kMorvain,
       kFirstInstallationKeys, "a", -1},
  };
  for (const PreviewCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(tree.Path("a"));
    fs::remove_all(tree.Path("c"));
    c.makeWorld(tree);
    for (const std::string& path : c.roots)
      if (!tree.Exists(path)) tree.Write(path, "root's drawing\r\n");
    GiveTreeAwayBut(c.roots);
    for (const std::string& path : c.roots) chmod(tree.Path(path).c_str(), fs::is_directory(tree.Path(path)) ? 0755 : 0600);
    const ProcessRun preview =
        Run(c.program, {"--preview=" + tree.Path("preview.txt").string()}, c.keys, c.startDir);
    const ProcessRun real = Run(c.program, {}, c.keys, c.startDir);
    if (c.code >= 0) EXPECT_EQ(real.code, c.code) << real.out << real.err;
    else EXPECT_NE(real.code, 0) << real.out;
    EXPECT_EQ(preview.code, real.code) << preview.out << preview.err << real.out;
    EXPECT_EQ(FirstShownRow(preview.out), FirstShownRow(real.out));
  }
}

// A file of root's in the user's folder is read-only to the user, as DOS
// saw a read-only file: a re-installation cannot replace it, stops, and
// leaves it as it was.
TEST_F(OtherUserTest, AFileTheUserMayNotWriteIsReadOnly) {
  MakeConfiguredWorld(tree);
  tree.Write("c/MORVA/MORVA.OVR", "root's overlay\r\n");
  GiveTreeAwayBut({"c/MORVA/MORVA.OVR"});
  chmod(tree.Path("c/MORVA/MORVA.OVR").c_str(), 0644);
  const ProcessRun run = Run(kMorvain, {}, kNextInstallationKeys, "a");
  EXPECT_EQ(run.code, kExitCopyError) << run.out << run.err;
  EXPECT_NE(run.out.find("copying A:\\MORVA.OVR"), std::string::npos) << run.out;
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.OVR"), "root's overlay\r\n");
  struct stat info {};
  ASSERT_EQ(stat(tree.Path("c/MORVA/MORVA.OVR").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 0u);
}

// A file step that fails on the host keeps DOS's message on the screen and
// says on standard error where and why.
TEST_F(OtherUserTest, AFailedHostCallIsNamedOnStandardError) {
  MakeConfiguredWorld(tree);
  GiveTreeAwayBut({"c/ACAD"});
  chmod(tree.Path("c/ACAD").c_str(), 0755);
  const ProcessRun run = Run(kMorvain, {}, kConfigurationKeys, "c/MORVA");
  EXPECT_EQ(run.code, kExitFileError) << run.out << run.err;
  EXPECT_NE(run.out.find(" Sorry, MORVAIN has been aborted: File error "), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("morvain: " + tree.Path("c/ACAD").string() + "/"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(": Permission denied"), std::string::npos) << run.err;
}

// Root's run holds a drive whose folder the user may only pass through; the
// user's run on a drive inside it meets that lock, though it cannot lock
// the folder itself.
TEST_F(OtherUserTest, ALockOnAFolderTheUserCannotReadHoldsTheUsersRunOff) {
  tree.Dir("locked/world/c/MORVA");
  GiveTreeAwayBut({"locked"});
  chmod(tree.Path("locked").c_str(), 0711);
  const NamedAsMorvaProgram asMorva;
  tree.SetEnv("MORVA_DRIVES", "C=" + tree.Path("locked").string());
  {
    const InDirectory in(tree.Path("locked"));
    dos::StartDos("");
    drives::LockDrives([](const std::string&) {});
  }
  const ProcessRun run = Run(kMorvadic, {"new", tree.Path("locked/world/c/MORVA/X.DIC").string()}, "", ".");
  drives::UnlockDrives();
  EXPECT_EQ(run.code, drives::kExitDrivesInUse) << run.err;
  EXPECT_NE(run.err.find(tree.Path("locked").string() + ", above drive C:"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("is in use by morvain (process " + std::to_string(getpid()) + ")"), std::string::npos)
      << run.err;
  EXPECT_FALSE(tree.Exists("locked/world/c/MORVA/X.DIC"));
}

// A run of the user's on a drive that is not the user's own (started in
// "/", say) holds it shared, not exclusively: runs on other drives inside
// it go on, each locking only what it changes.
TEST_F(OtherUserTest, ARunOnAFolderNotTheUsersOwnKeepsNoOneOut) {
  tree.Dir("shared/inside");
  GiveTreeAwayBut({"shared"});
  chmod(tree.Path("shared").c_str(), 0777);
  const NamedAsMorvaProgram asMorva;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    // The user's run, started in the folder of root's.
    close(ready[0]);
    setenv("MORVA_DRIVES", ("C=" + tree.Path("shared").string()).c_str(), 1);
    const char locked = 'L';
    if (setgid(user_->gid) != 0 || setuid(user_->uid) != 0 || chdir(tree.Path("shared").c_str()) != 0) _exit(1);
    try {
      dos::StartDos("");
      drives::LockDrives([](const std::string&) {});
    } catch (...) {
      _exit(1);
    }
    if (write(ready[1], &locked, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  close(ready[1]);
  char locked = 0;
  ASSERT_EQ(read(ready[0], &locked, 1), 1) << "the user's run could not start";
  close(ready[0]);
  const ProcessRun run = RunProcess(tree, kMorvadic, {"new", tree.Path("shared/inside/X.DIC").string()});
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_TRUE(tree.Exists("shared/inside/X.DIC"));
}

// A folder inside one run's drive C: is another run's C: through a bind
// mount: the two never change the same folder at once. The first run holds
// C:\WORLD\ACAD, having changed it; the second, a Configuration through the
// bind mount, stops when it comes to change that folder, and leaves its
// ACAD.PGP as it was.
TEST(BindMount, TwoRunsNeverChangeOneFolderAtOnce) {
  DriveTree tree;
  tree.SetEnv("MORVA_LPT1", tree.Path("printer").string());
  MakeConfiguredWorld(tree);
  fs::rename(tree.Path("c"), tree.Path("world"));
  tree.Dir("c");
  fs::rename(tree.Path("world"), tree.Path("c/WORLD"));
  tree.Dir("b");
  if (mount(tree.Path("c/WORLD").c_str(), tree.Path("b").c_str(), nullptr, MS_BIND, nullptr) != 0)
    GTEST_SKIP() << "a bind mount needs root here";
  struct Unmount {
    fs::path at;
    ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
  } unmount{tree.Path("b")};
  const std::string pgp = tree.Read("c/WORLD/ACAD/ACAD.PGP");

  const NamedAsMorvaProgram asMorva;
  tree.SetEnv("MORVA_DRIVES", "C=" + tree.Path("c").string());
  {
    const InDirectory in(tree.Path("c"));
    dos::StartDos("");
    drives::LockDrives([](const std::string&) {});
    dos::TextFile note;
    note.Assign("C:\\WORLD\\ACAD\\NOTE.TXT");
    note.Rewrite();
    note.WriteLn("the first run was here");
    note.Close();
    ASSERT_EQ(dos::IoResult(), 0);
  }
  const ProcessRun run = RunProcess(
      tree, kMorvain, {},
      {{"MORVA_DRIVES", "A=" + tree.Path("a").string() + ";C=" + tree.Path("b").string()},
       {"MORVA_KEYS", kConfigurationKeys}},
      "", tree.Path("b/MORVA"));
  drives::UnlockDrives();
  EXPECT_EQ(run.code, drives::kExitDrivesInUse) << run.out << run.err;
  EXPECT_NE(run.err.find("C:\\ACAD (" + tree.Path("b/ACAD").string() + ") is in use by morvain (process " +
                         std::to_string(getpid()) + ")"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(tree.Read("c/WORLD/ACAD/ACAD.PGP"), pgp);
  EXPECT_FALSE(tree.Exists("c/WORLD/ACAD/ACAD_PGP.OLD"));
}

}  // namespace
