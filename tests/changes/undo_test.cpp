// Taking a run back by its journal, at the level of the files it changed:
// what the run made goes only with nothing else in it, each name by its
// exact host name; a name changed in any way since the run stops the undo;
// a journal edited by hand, or one that lacks what it should hold, is
// refused whole; the journals' folder is the user's own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "changes/journal_folder.h"
#include "changes/journal_text.h"
#include "changes/journal_undo.h"
#include "changes/run_journal.h"
#include "dos/drive_services.h"
#include "host/disk_calls.h"
#include "dos/text_file.h"
#include "support/dos_fixture.h"
#include "support/file_size_limit.h"
#include "support/tree_state.h"
#include "support/user_xattrs.h"

namespace {

class UndoTest : public DosTest {
 protected:
  UndoTest() {
    tree.SetEnv("XDG_STATE_HOME", tree.Path("state").string());
    tree.Write("c/ACAD/ACAD.PGP", "old pgp\r\n");
    tree.Write("outside/KEEP.TXT", "not the drive's\r\n");
    StartWithC();
  }

  // A run of morvain: it makes C:\MORVA with two files, a file beside it
  // whose name begins like it, and changes C:\ACAD\ACAD.PGP.
  void RunInstallation() {
    changes::StartJournal("morvain");
    dos::MakeDirectory("C:\\MORVA");
    ASSERT_EQ(dos::IoResult(), dos::kIoOk);
    WriteLine("C:\\MORVA\\MORVA.DIC", "words");
    WriteLine("C:\\MORVA\\README.DOC", "read me");
    WriteLine("C:\\MORVA.BAT", "@MORVA\\MORVA %1");
    WriteLine("C:\\ACAD\\ACAD.PGP", "new pgp");
    changes::EndJournal();
  }

  TreeState Everything() const { return StateBelow(tree.Root() / "c"); }
  TreeState Outside() const { return StateBelow(tree.Root() / "outside"); }

  // The newest run folder of morvain, and its journal file.
  fs::path NewestRun() const {
    std::string problem;
    const host::Fd folder = changes::OpenJournalFolder(false, problem);
    const std::vector<std::string> runs = changes::RunFoldersOf(folder.Get(), "morvain");
    return runs.empty() ? fs::path() : fs::path(changes::JournalFolderPath()) / runs.front();
  }

  // Edits the newest journal's text: every line that begins with start gets
  // its field number index (0 the first word) replaced.
  void EditJournal(const std::string& start, std::size_t index, const std::string& value) {
    const fs::path journal = NewestRun() / "journal";
    std::istringstream in(ScratchTree::ReadHost(journal));
    std::string edited;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind(start, 0) == 0) {
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string word; words >> word;) fields.push_back(word);
        if (index < fields.size()) fields[index] = value;
        line.clear();
        for (const std::string& field : fields) line += (line.empty() ? "" : " ") + field;
      }
      edited += line + "\n";
    }
    std::ofstream(journal, std::ios::binary | std::ios::trunc) << edited;
  }

  // The id of the journal's record of a name.
  std::string IdOf(const std::string& label) const {
    std::istringstream in(ScratchTree::ReadHost(NewestRun() / "journal"));
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::vector<std::string> fields;
      for (std::string word; words >> word;) fields.push_back(word);
      if (fields.size() == 6 && fields[0] == "touch" && fields[5] == changes::Hex(label)) return fields[1];
    }
    return "";
  }

  static changes::UndoResult Undo() { return changes::UndoLastRun("morvain"); }
};

TEST_F(UndoTest, AMadeDirectoryGoesOnlyWithNothingButWhatTheRunMadeInIt) {
  const TreeState before = Everything();
  RunInstallation();
  ASSERT_EQ(changes::JournalProblem(), "");
  // Names that DOS would take for the run's own are the user's all the same.
  for (const char* users : {"morva.dic", "Readme.Doc", ".notes", "SUB"}) {
    SCOPED_TRACE(users);
    const std::string path = std::string("c/MORVA/") + users;
    if (std::string(users) == "SUB") tree.Dir(path);
    else tree.Write(path, "the user's\r\n");
    const TreeState installed = Everything();
    const changes::UndoResult undo = Undo();
    EXPECT_EQ(undo.outcome, changes::UndoResult::Outcome::Refused);
    EXPECT_EQ(undo.reason, std::string("C:\\MORVA holds ") + users + ", which that run did not make");
    EXPECT_TRUE(SameTree(installed, Everything()));
    fs::remove(tree.Path(path));
  }
  const changes::UndoResult undo = Undo();
  ASSERT_EQ(undo.outcome, changes::UndoResult::Outcome::Undone) << undo.reason;
  EXPECT_EQ(undo.changes, (std::vector<std::string>{"C:\\MORVA removed", "C:\\MORVA\\MORVA.DIC removed",
                                                    "C:\\MORVA\\README.DOC removed", "C:\\MORVA.BAT removed",
                                                    "C:\\ACAD\\ACAD.PGP put back"}));
  EXPECT_TRUE(SameTree(before, Everything()));
  EXPECT_EQ(Undo().outcome, changes::UndoResult::Outcome::NoRun);
}

// A directory is the run's by its identity: one the user made in its place,
// or a copy of it put where it was, is the user's.
TEST_F(UndoTest, ADirectoryIsTheRunsByItsIdentity) {
  changes::StartJournal("morvain");
  dos::MakeDirectory("C:\\EMPTY");
  WriteLine("C:\\ACAD\\ACAD.PGP", "new pgp");
  changes::EndJournal();
  fs::remove(tree.Path("c/EMPTY"));
  tree.Dir("c/EMPTY");
  const TreeState remade = Everything();
  changes::UndoResult undo = Undo();
  EXPECT_EQ(undo.outcome, changes::UndoResult::Outcome::Refused);
  EXPECT_EQ(undo.reason, "C:\\EMPTY has changed since that run");
  EXPECT_TRUE(SameTree(remade, Everything()));

  fs::remove(tree.Path("c/EMPTY"));
  fs::rename(tree.Path("c/ACAD"), tree.Path("c/ACAD.OLD"));
  fs::copy(tree.Path("c/ACAD.OLD"), tree.Path("c/ACAD"), fs::copy_options::recursive);
  const fs::path pgp = tree.Path("c/ACAD/ACAD.PGP");
  fs::last_write_time(pgp, fs::last_write_time(tree.Path("c/ACAD.OLD/ACAD.PGP")));
  fs::remove_all(tree.Path("c/ACAD.OLD"));
  const TreeState copied = Everything();
  undo = Undo();
  EXPECT_EQ(undo.outcome, changes::UndoResult::Outcome::Refused);
  EXPECT_NE(undo.reason.find("is not the folder that run changed"), std::string::npos) << undo.reason;
  EXPECT_TRUE(SameTree(copied, Everything()));
}

TEST_F(UndoTest, ANameChangedInAnyWaySinceTheRunStopsIt) {
  RunInstallation();
  const fs::path pgp = tree.Path("c/ACAD/ACAD.PGP");
  struct ChangeCase {
    const char* what;
    std::function<bool()> change;  // false where the host cannot make it
  };
  const ChangeCase cases[] = {
      {"other bytes of the same size and date",
       [&] {
         const auto time = fs::last_write_time(pgp);
         tree.Write("c/ACAD/ACAD.PGP", "NEW PGP\r\n");
         fs::last_write_time(pgp, time);
         return true;
       }},
      {"its permissions alone", [&] { return chmod(pgp.c_str(), 0600) == 0; }},
      {"its marks alone",
       [&] { return SupportsUserXattrs(pgp) && setxattr(pgp.c_str(), "user.DOSATTRIB", "0x22", 4, 0) == 0; }},
      {"its owner alone", [&] { return geteuid() == 0 && chown(pgp.c_str(), 1, 1) == 0; }},
      {"its date alone",
       [&] {
         fs::last_write_time(pgp, fs::last_write_time(pgp) - std::chrono::hours(1));
         return true;
       }},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = tree.Read("c/ACAD/ACAD.PGP");
    struct stat info {};
    ASSERT_EQ(stat(pgp.c_str(), &info), 0);
    if (!c.change()) continue;
    const TreeState changed = Everything();
    const changes::UndoResult undo = Undo();
    EXPECT_EQ(undo.outcome, changes::UndoResult::Outcome::Refused);
    EXPECT_EQ(undo.reason, "C:\\ACAD\\ACAD.PGP has changed since that run");
    EXPECT_TRUE(SameTree(changed, Everything()));
    // Back as the run left it.
    removexattr(pgp.c_str(), "user.DOSATTRIB");
    tree.Write("c/ACAD/ACAD.PGP", bytes);
    if (geteuid() == 0) {
      ASSERT_EQ(chown(pgp.c_str(), info.st_uid, info.st_gid), 0);
    }
    chmod(pgp.c_str(), info.st_mode & 07777);
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    utimensat(AT_FDCWD, pgp.c_str(), times, 0);
  }
  EXPECT_EQ(Undo().outcome, changes::UndoResult::Outcome::Undone);
}

TEST_F(UndoTest, AJournalEditedByHandIsRefusedWhole) {
  struct EditCase {
    const char* what;
    std::function<void()> edit;
  };
  const std::string outside = (tree.Root() / "outside" / "x").string();
  const EditCase cases[] = {
      {"a name that climbs out of its directory",
       [&] { EditJournal("touch " + IdOf("C:\\MORVA.BAT"), 4, changes::Hex("../../outside/x")); }},
      {"a name that is a path", [&] { EditJournal("touch " + IdOf("C:\\MORVA.BAT"), 4, changes::Hex(outside)); }},
      {"a route through \"..\"", [&] { EditJournal("touch " + IdOf("C:\\MORVA.BAT"), 3, changes::Hex("/..")); }},
      {"a drive letter in lower case", [&] { EditJournal("touch " + IdOf("C:\\MORVA.BAT"), 2, "c"); }},
      {"no drive letter", [&] { EditJournal("touch " + IdOf("C:\\MORVA.BAT"), 2, "@"); }},
      {"a drive the run did not change", [&] { EditJournal("touch " + IdOf("C:\\MORVA.BAT"), 2, "D"); }},
      {"a name that a terminal obeys",
       [&] { EditJournal("touch " + IdOf("C:\\MORVA.BAT"), 5, changes::Hex("C:\\\x1b]0;x\x07")); }},
      {"a line of no known kind", [&] { EditJournal("end", 0, "remove"); }},
      {"a journal that says it is incomplete",
       [&] {
         std::ofstream(NewestRun() / "journal", std::ios::app) << "incomplete " << changes::Hex("a reason") << "\n";
       }},
      {"a journal of the earlier form", [&] { EditJournal("morva-journal", 1, "2"); }},
      {"old bytes of the same size that differ",
       [&] { tree.Write(fs::relative(NewestRun() / (IdOf("C:\\ACAD\\ACAD.PGP") + ".bytes"), tree.Root()), "OLD PGP\r\n"); }},
      {"old bytes of another size",
       [&] { tree.Write(fs::relative(NewestRun() / (IdOf("C:\\ACAD\\ACAD.PGP") + ".bytes"), tree.Root()), "x"); }},
      {"old bytes that are no file",
       [&] {
         const fs::path bytes = NewestRun() / (IdOf("C:\\ACAD\\ACAD.PGP") + ".bytes");
         fs::remove(bytes);
         ASSERT_EQ(mkfifo(bytes.c_str(), 0600), 0);
       }},
      {"old bytes that never end",
       [&] {
         // A device node of endless zeros, where the host lets the test make one.
         const fs::path bytes = NewestRun() / (IdOf("C:\\ACAD\\ACAD.PGP") + ".bytes");
         fs::remove(bytes);
         if (mknod(bytes.c_str(), S_IFCHR | 0600, makedev(1, 5)) != 0) {
           ASSERT_EQ(mkfifo(bytes.c_str(), 0600), 0);
         }
       }},
      {"old bytes that are a link",
       [&] {
         const fs::path bytes = NewestRun() / (IdOf("C:\\ACAD\\ACAD.PGP") + ".bytes");
         fs::remove(bytes);
         fs::create_symlink(tree.Path("outside/KEEP.TXT"), bytes);
       }},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(tree.Path("state"));
    fs::remove_all(tree.Path("c"));
    tree.Write("c/ACAD/ACAD.PGP", "old pgp\r\n");
    StartWithC();
    RunInstallation();
    c.edit();
    const TreeState installed = Everything(), outsideBefore = Outside();
    const auto started = std::chrono::steady_clock::now();
    const changes::UndoResult undo = Undo();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_EQ(undo.outcome, changes::UndoResult::Outcome::Refused);
    EXPECT_NE(undo.reason.find("journal"), std::string::npos) << undo.reason;
    EXPECT_EQ(undo.reason.find('\x1b'), std::string::npos);
    EXPECT_TRUE(SameTree(installed, Everything()));
    EXPECT_TRUE(SameTree(outsideBefore, Outside()));
  }
}

TEST_F(UndoTest, AJournalOfAnotherFormSaysWhichVersionKeptIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"2", "the journal of that run was kept by an earlier version of the programs, in a form this version "
            "does not read"},
      {"4", "the journal of that run was kept by a later version of the programs, in a form this version "
            "does not read"},
      {"x", "the journal of that run is not one this version reads"},
  };
  for (const auto& [version, reason] : cases) {
    fs::remove_all(tree.Path("state"));
    fs::remove_all(tree.Path("c"));
    tree.Write("c/ACAD/ACAD.PGP", "old pgp\r\n");
    StartWithC();
    RunInstallation();
    EditJournal("morva-journal", 1, version);
    const changes::UndoResult undo = Undo();
    EXPECT_EQ(undo.outcome, changes::UndoResult::Outcome::Refused) << version;
    EXPECT_EQ(undo.reason, reason) << version;
  }
}

TEST_F(UndoTest, ModesComeBackWithoutSetuidSetgidOrSticky) {
  chmod(tree.Path("c/ACAD/ACAD.PGP").c_str(), 0640);
  RunInstallation();
  // The journal claims the old file was setuid, setgid and sticky.
  const std::string id = IdOf("C:\\ACAD\\ACAD.PGP");
  EditJournal("before " + id, 10, std::to_string(07640));
  ASSERT_EQ(Undo().outcome, changes::UndoResult::Outcome::Undone);
  struct stat info {};
  ASSERT_EQ(stat(tree.Path("c/ACAD/ACAD.PGP").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(UndoTest, AJournalThatCouldNotKeepTheOldBytesIsRefused) {
  // The old file is larger than any file may now grow: its bytes cannot be
  // journalled, while the run itself writes only small files.
  tree.Write("c/ACAD/ACAD.PGP", std::string(200000, 'x'));
  {
    const FileSizeLimit limit(100000);
    RunInstallation();
  }
  EXPECT_EQ(tree.Read("c/ACAD/ACAD.PGP"), "new pgp\r\n");
  EXPECT_NE(changes::JournalProblem().find("C:\\ACAD\\ACAD.PGP"), std::string::npos) << changes::JournalProblem();
  const TreeState installed = Everything();
  const changes::UndoResult undo = Undo();
  EXPECT_EQ(undo.outcome, changes::UndoResult::Outcome::Refused);
  EXPECT_NE(undo.reason.find("incomplete"), std::string::npos) << undo.reason;
  EXPECT_NE(undo.reason.find("C:\\ACAD\\ACAD.PGP"), std::string::npos) << undo.reason;
  EXPECT_TRUE(SameTree(installed, Everything()));
}

// Another process exchanges the run's C:\ACAD\ACAD.PGP with the user's
// drawing at one moment of the undo, which then fails at its next call and
// gives up: the drawing and the file the run left are both kept, whatever
// the moment (or, where the undo came through, the old file), and nothing
// outside the drive is touched.
class UndoMeetingAnotherProcess : public UndoTest, public ::testing::WithParamInterface<long> {};

TEST_P(UndoMeetingAnotherProcess, KeepsWhatTheOtherProcessPutThere) {
  RunInstallation();
  tree.Write("c/WORK/PLAN.DWG", "the user's drawing\r\n");
  const std::string pgp = tree.Path("c/ACAD/ACAD.PGP").string(), plan = tree.Path("c/WORK/PLAN.DWG").string();
  const TreeState outside = Outside();
  host::PlanHostFault(GetParam() + 1, EIO);
  host::PlanHostAction(GetParam(), [&] { renameat2(AT_FDCWD, pgp.c_str(), AT_FDCWD, plan.c_str(), RENAME_EXCHANGE); });
  const changes::UndoResult undo = Undo();
  host::EndHostFaultPlan();
  std::multiset<std::string> contents;
  for (const auto& entry : fs::recursive_directory_iterator(tree.Path("c")))
    if (entry.is_regular_file()) contents.insert(ScratchTree::ReadHost(entry.path()));
  EXPECT_EQ(contents.count("the user's drawing\r\n"), 1u);
  // What the undo left at the name, or took back, is still there; a copy
  // of the old file that the other process moved away may be too.
  const bool undone = undo.outcome == changes::UndoResult::Outcome::Undone;
  EXPECT_EQ(contents.count(undone ? "old pgp\r\n" : "new pgp\r\n"), 1u) << undo.reason;
  EXPECT_TRUE(SameTree(outside, Outside()));
}

INSTANTIATE_TEST_SUITE_P(AtEveryHostCall, UndoMeetingAnotherProcess, ::testing::Range(1L, 31L));

TEST_F(UndoTest, TheJournalsFolderIsTheUsersOwn) {
  // A link where the journals' folder should be: neither written through
  // nor pruned through.
  chmod(tree.Dir("state/morva").c_str(), 0700);
  tree.Write("elsewhere/20200101T000000.000000000-1-morvain/journal", "someone's\n");
  chmod(tree.Path("elsewhere").c_str(), 0700);
  fs::create_directory_symlink(tree.Path("elsewhere"), tree.Path("state/morva/journal"));
  const TreeState elsewhere = StateBelow(tree.Path("elsewhere"));
  changes::StartJournal("morvain");
  WriteLine("C:\\NEW.TXT", "new");
  changes::EndJournal();
  EXPECT_NE(changes::JournalProblem().find("state/morva/journal"), std::string::npos) << changes::JournalProblem();
  EXPECT_TRUE(SameTree(elsewhere, StateBelow(tree.Path("elsewhere"))));
  const changes::UndoResult undo = Undo();
  EXPECT_EQ(undo.outcome, changes::UndoResult::Outcome::Refused);
  EXPECT_TRUE(tree.Exists("c/NEW.TXT"));

  // A folder others may enter is not used either.
  fs::remove(tree.Path("state/morva/journal"));
  tree.Dir("state/morva/journal");
  chmod(tree.Path("state/morva/journal").c_str(), 0755);
  changes::StartJournal("morvain");
  WriteLine("C:\\NEW.TXT", "newer");
  changes::EndJournal();
  EXPECT_NE(changes::JournalProblem().find("private"), std::string::npos) << changes::JournalProblem();
  chmod(tree.Path("state/morva/journal").c_str(), 0700);

  // Pruning takes only the runs it knows, and of them only their files.
  tree.Write("state/morva/journal/notes/KEEP.TXT", "mine");
  tree.Write("state/morva/journal/20200101T000000.000000000-1-morvain/mine.txt", "mine");
  for (int run = 0; run < 21; ++run) {
    changes::StartJournal("morvain");
    WriteLine("C:\\NEW.TXT", std::to_string(run));
    changes::EndJournal();
  }
  EXPECT_TRUE(tree.Exists("state/morva/journal/notes/KEEP.TXT"));
  EXPECT_TRUE(tree.Exists("state/morva/journal/20200101T000000.000000000-1-morvain/mine.txt"));
}

TEST_F(UndoTest, WithoutHomeTheJournalsGoToThePasswordFilesHome) {
  tree.SetEnv("XDG_STATE_HOME", std::nullopt);
  tree.SetEnv("HOME", std::nullopt);
  const passwd* entry = getpwuid(geteuid());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(changes::JournalFolderPath(), std::string(entry->pw_dir) + "/.local/state/morva/journal");
}

}  // namespace
