// The exit code of every way a run of the real programs ends, as a shell or
// a script sees it: 0 only for a run that did its job, and for each way out
// that did not, its own code, with the screen it leaves unchanged.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>

#include "support/process_run.h"
#include "support/scratch_tree.h"

namespace {

const std::string kMorvain = MORVA_BINARY_DIR "/src/installer/morvain";
const std::string kMorvacfg = MORVA_BINARY_DIR "/src/colorcfg/morvacfg";
const fs::path kExamples = fs::path(MORVA_SOURCE_DIR) / "examples";

// The sample distribution as drive A: and the sample AutoCAD drive as C:.
void MakeSampleWorld(ScratchTree& tree) {
  // The distribution's tree is copied whole into the folder that MORVA_DRIVES later names as A:,
  // and the AutoCAD tree into the one named as C:.
  fs::copy(kExamples / "distribution", tree.Dir("a"), fs::copy_options::recursive);
  fs::copy(kExamples / "drive-c", tree.Dir("c"), fs::copy_options::recursive);
}

// The editor installed in C:\MORVA of the sample world.
void MakeInstalledWorld(ScratchTree& tree) {
  MakeSampleWorld(tree);
  // The distribution is copied a second time into C:\MORVA, so the installed world holds the same
  // files on A: and in C:\MORVA.
  fs::copy(kExamples / "distribution", tree.Dir("c/MORVA"), fs::copy_options::recursive);
}

// The keys given first, then Enter to every other question.
std::string ThenEnter(const std::string& first) {
  std::string keys = first;
  // Forty Enters answer every later question only while the program asks no more than forty; past
  // them the keys run out, which the empty-keys row below expects to end with code 3.
  for (int i = 0; i < 40; ++i) keys += "<Enter>";
  return keys;
}

// A world made by makeWorld, with answers in the file answers.txt beside
// its drives.
std::function<void(ScratchTree&)> WithAnswers(const std::function<void(ScratchTree&)>& makeWorld,
                                              const std::string& answers) {
  // The lambda captures by value because it outlives this call, and it is often built from
  // temporaries such as another lambda or a string literal.
  return [=](ScratchTree& tree) {
    makeWorld(tree);
    tree.Write("answers.txt", answers);
  };
}

// The answers file of a run started in a directory below the tree's root,
// and no keys at all: the key file is empty, as a job's standard input of
// /dev/null is.
const ProcessEnvironment kAnsweredWithoutKeys = {
    {"MORVA_ANSWERS", "../answers.txt"}, {"MORVA_KEYS", std::nullopt}, {"MORVA_KEYS_FILE", "/dev/null"}};

struct WayOut {
  const char* way;
  // This is a reference, so each row binds it to kMorvain or kMorvacfg, namespace constants that
  // outlive the table.
  const std::string& program;
  std::function<void(ScratchTree&)> makeWorld;
  // This folder is relative to the tree's root and is passed through tree.Path as the run's
  // working directory.
  const char* startDir;
  std::string keys;
  ProcessEnvironment env;
  int code;
  const char* shown;  // text on the final screen, or on standard error
};

TEST(ExitCodes, OneForEachWayOut) {
  // With this world the run has only the empty a and c folders that the loop makes.
  const auto none = [](ScratchTree&) {};
  const WayOut ways[] = {
      {"installation completed", kMorvain, MakeSampleWorld, "a",
       ThenEnter("<Enter><Enter>C:\\MORVA<Enter>c<Enter>"), {}, 0,
       " MORVA v4.03 installation completed 03/14/92."},
      {"configuration completed", kMorvain, MakeInstalledWorld, "c/MORVA", ThenEnter("c<Enter>"), {}, 0,
       " MORVA v4.03 configuration completed 03/14/92."},
      {"usage error", kMorvain, none, "", "", {{"MORVA_TODAY", "1992-13-01"}}, 2, "MORVA_TODAY"},
      {"key script ended", kMorvain, MakeSampleWorld, "a", "", {}, 3, "key script ended"},
      {"key script check failed", kMorvain, MakeSampleWorld, "a", "<?Welcome back>", {}, 4,
       "key script expected: Welcome back"},
      {"Ctrl-C", kMorvain, MakeSampleWorld, "a", "<Ctrl-C>", {}, 5, "MORVA installation aborted."},
      {"Quit at a directory prompt", kMorvain, MakeSampleWorld, "a",
       "<Enter><Enter>C:\\NOWHERE<Enter>q<Enter>", {}, 6, " MORVA Installation aborted."},
      {"a distribution file missing", kMorvain, MakeSampleWorld, "c", "<Enter>", {}, 7,
       " One or more is missing - INSTALLATION ABORTED."},
      {"a file error",
       kMorvain,
       [](ScratchTree& tree) {
         MakeInstalledWorld(tree);
         tree.Write("c/MORVA/MORVA.SCR", "old\r\n");
         // Mode 0444 makes the old MORVA.SCR read-only before the configuration run reaches it;
         // the row expects the run to end with a file error, code 8.
         chmod(tree.Path("c/MORVA/MORVA.SCR").c_str(), 0444);
       },
       "c/MORVA", ThenEnter("c<Enter>"), {}, 8, " Sorry, MORVAIN has been aborted: File error "},
      {"a copy error",
       kMorvain,
       [](ScratchTree& tree) {
         MakeSampleWorld(tree);
         tree.Write("c/MORVA/MORVA.EXE", "an older editor");
         // The read-only MORVA.EXE already sits where the installation copies to, and the row
         // expects a copy error, code 9.
         chmod(tree.Path("c/MORVA/MORVA.EXE").c_str(), 0444);
       },
       "a", ThenEnter("<Enter><Enter>C:\\MORVA<Enter>"), {}, 9, " Installation halted."},
      {"a parenthesis error",
       kMorvain,
       [](ScratchTree& tree) {
         MakeSampleWorld(tree);
         // The routine opens three parentheses and closes four, so the count never balances.
         tree.Write("c/ACAD/ACAD.LSP", DosLines({"(DEFUN C:MORVA2 ()", "  (PRINC))) ; one too many"}));
       },
       "a", ThenEnter("<Enter><Enter>C:\\MORVA<Enter>c<Enter>"), {}, 10,
       " Found parentheses error in existing C:MORVA.. routine in your ACAD.LSP file."},
      {"a printer error", kMorvain, MakeInstalledWorld, "c/MORVA", [] {
         // The lambda is called at once, so the row holds the key string it builds.
         std::string keys = "c<Enter><Enter><Enter>";
         for (int i = 0; i < 25; ++i) keys += "<Enter>";
         // MORVA_LPT1 points into a folder that does not exist, so the printing that "y" asks for
         // is expected to fail with code 11.
         return keys + "y<Enter>";
       }(), {{"MORVA_LPT1", "/nonexistent/lpt1"}}, 11, " Aborted, printer error."},
      {"installation answered by question", kMorvain,
       WithAnswers(MakeSampleWorld, ScratchTree::ReadHost(kExamples / "install-into-c-morva.answers")), "a", "",
       kAnsweredWithoutKeys, 0, " MORVA v4.03 installation completed 03/14/92."},
      {"an answer refused", kMorvain, WithAnswers(MakeSampleWorld, "tab-size = 40\n"), "a", "",
       kAnsweredWithoutKeys, 2, "line 1: tab-size = 40: the question takes a number from 1 to 20"},
      {"a question asked again that nothing answers", kMorvain, WithAnswers(MakeSampleWorld, "setup-mode = I\n"),
       "a", "", kAnsweredWithoutKeys, 3, "directory (\"MORVA Directory:\") is asked again"},
      {"colours saved",
       kMorvacfg,
       [](ScratchTree& tree) { tree.Write("c/MORVA/MORVA.EXE", "MZ"); },
       "c/MORVA", "<Right><F10>", {}, 0, "MORVA color configuration saved."},
      {"colours answered by name",
       kMorvacfg,
       WithAnswers([](ScratchTree& tree) { tree.Write("c/MORVA/MORVA.EXE", "MZ"); }, "Editor normal text = 9\n"),
       "c/MORVA", "", {{"MORVA_ANSWERS", "../../answers.txt"}, {"MORVA_KEYS", std::nullopt},
                       {"MORVA_KEYS_FILE", "/dev/null"}}, 0, "MORVA color configuration saved."},
      {"MORVA.EXE not found", kMorvacfg, none, "c", "", {}, 1,
       "MORVA.EXE not found.  Color Configuration aborted."},
      {"no colour screen",
       kMorvacfg,
       [](ScratchTree& tree) { tree.Write("c/MORVA/MORVA.EXE", "MZ"); },
       "c/MORVA", "", {{"MORVA_VIDEO_MODE", "7"}}, 1, "Your system is in Mono mode.  Color video required."},
      {"Esc",
       kMorvacfg,
       [](ScratchTree& tree) { tree.Write("c/MORVA/MORVA.EXE", "MZ"); },
       "c/MORVA", "<Right><Esc>", {}, 12, "Escaped - user abort.  Configuration not saved."},
      {"a failed save",
       kMorvacfg,
       [](ScratchTree& tree) {
         tree.Write("c/MORVA/MORVA.EXE", "MZ");
         tree.Write("c/MORVA/MORVA.CFO", "left over");
         char name[16];
         // This writes MORVA.CFO and MORVA.000 through MORVA.998, 999 numbered files; the row
         // expects the save to fail with code 13.
         for (int n = 0; n <= 998; ++n) {
           // The %03d pads with zeros, so n = 7 gives "MORVA.007", nine characters that fit the
           // 16-byte buffer.
           std::snprintf(name, sizeof name, "MORVA.%03d", n);
           tree.Write(std::string("c/MORVA/") + name, "kept");
         }
       },
       "c/MORVA", "<F10>", {}, 13, "Access Denied error saving configuration file."},
  };
  // Each row gets its own ScratchTree, so no file written by one run is seen by the next.
  for (const WayOut& way : ways) {
    SCOPED_TRACE(way.way);
    ScratchTree tree;
    // Both drive folders exist before makeWorld runs, because MORVA_DRIVES below names them even
    // for the empty world.
    tree.Dir("a");
    tree.Dir("c");
    way.makeWorld(tree);
    // This base environment is the same for every row; MORVA_DRIVES becomes, for example,
    // "A=<root>/a,floppy1440;C=<root>/c".
    ProcessEnvironment env = {
        {"MORVA_SCREEN", "headless"},
        {"MORVA_KEYS", way.keys},
        {"MORVA_DRIVES", "A=" + tree.Path("a").string() + ",floppy1440;C=" + tree.Path("c").string()},
        {"MORVA_TODAY", "1992-03-14"},
        {"MORVA_BIOS", "FB,00,01/10/86"},
        {"MORVA_VIDEO_MODE", "3"},
        {"MORVA_PATH", std::nullopt},
        {"MORVA_KEYS_FILE", std::nullopt},
        {"MORVA_LPT1", tree.Path("lpt1").string()},
    };
    // Row entries replace base entries of the same name: the usage-error row turns MORVA_TODAY
    // from 1992-03-14 into month 13, and the answered rows unset MORVA_KEYS and read keys from
    // /dev/null.
    for (const auto& [name, value] : way.env) env[name] = value;
    const ProcessRun run = RunProcess(tree, way.program, {}, env, "", tree.Path(way.startDir));
    EXPECT_EQ(run.code, way.code) << run.out << run.err;
    // The expected text is searched in standard output and standard error joined, so a message on
    // either stream passes.
    EXPECT_NE((run.out + run.err).find(way.shown), std::string::npos) << run.out << run.err;
  }
}

}  // namespace
