// Whole Installations of the sample world by key script: the distribution
// diskette in A:, AutoCAD in C:\ACAD and in a second directory C:\ACAD12,
// the editor installed into C:\MORVA ten times in a row.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "support/installer_run.h"

namespace {

const fs::path kExamples = fs::path(MORVA_SOURCE_DIR) / "examples";
const char* const kAcadDirs[] = {"c/ACAD", "c/ACAD12"};

// The sample world, with a second AutoCAD directory whose files an older
// installation of the editor has changed.
void MakeSampleWorld(InstallerTree& tree) {
  fs::copy(kExamples / "distribution", tree.Dir("a"), fs::copy_options::recursive);
  fs::copy(kExamples / "drive-c", tree.Dir("c"), fs::copy_options::recursive);
  tree.Write("c/ACAD12/ACAD.PGP", DosLines({"SH,,28000,*DOS Command: ,0",
                                            "MORVA!,C:\\OLD\\MORVA /A,300000,,0"}));
  tree.Write("c/ACAD12/ACAD.LSP",
             DosLines({";R12 start-up", "(SETQ MORVAP 1.619)", "(DEFUN C:CE ()",
                       "  (LOAD \"C:/OLD/ZNPE30\")", ")", "(PRINC)"}));
}

// The first run makes C:\MORVA; later runs take the directory the search
// found. Every other question is answered by Enter: the 20 of the
// questionnaire, and yes to every AutoCAD file.
std::string InstallationKeys(bool first) {
  std::string keys = "<?Installation or Configuration? [I/c]><Enter><?Enter 1 or 2:><Enter>";
  keys += first ? "<?MORVA Directory:>C:\\MORVA<Enter><?Create it? [R/q/c]>c<Enter>"
                : "<?MORVA Directory: C:\\MORVA><Enter>";
  for (int i = 0; i < 20; ++i) keys += "<Enter>";
  keys +=
      "<?Continue with automatic ACAD.PGP installation? [Y/n]><Enter>"
      "<?File (1) of (2) ACAD.PGP files found.><Enter><?File (2) of (2) ACAD.PGP files found.><Enter>"
      "<?Continue with automatic ACAD.LSP installation? [Y/n]><Enter>"
      "<?Do you want MORVA to remove the old functions? [Y/n]><Enter>"
      "<?File (1) of (2) ACAD.LSP files found.><Enter><?File (2) of (2) ACAD.LSP files found.><Enter>"
      "<?Print configuration record to LPT1? [y/N]><Enter>";
  return keys;
}

std::string Numbered(const std::string& stem, int number) {
  std::string digits = std::to_string(number);
  return stem + std::string(3 - digits.size(), '0') + digits;
}

int CountLinesStarting(const std::string& text, const std::string& start) {
  int count = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) count += line.rfind(start, 0) == 0;
  return count;
}

// The block that MORVA.LSP of C:\MORVA gives: its lines without the last,
// between the two markers.
std::string BlockOf(const std::string& morvaLsp) {
  const std::string endLine = "(PRINC) ;END OF FILE\r\n";
  EXPECT_TRUE(morvaLsp.size() >= endLine.size() &&
              morvaLsp.compare(morvaLsp.size() - endLine.size(), endLine.size(), endLine) == 0);
  return "\r\n;MORVA Version 4.03 Installation begins.\r\n" +
         morvaLsp.substr(0, morvaLsp.size() - endLine.size()) +
         ";MORVA Version 4.03 Installation ends.\r\n";
}

TEST(InstallationRun, TenInstallationsInARowLeaveOnePairAndOneBlock) {
  InstallerTree tree;
  MakeSampleWorld(tree);
  // What each AutoCAD file held after each run (the start as run 0).
  std::map<std::string, std::vector<std::string>> history;
  for (const char* dir : kAcadDirs) {
    for (const char* name : {"/ACAD.PGP", "/ACAD.LSP"}) {
      const std::string file = dir + std::string(name);
      history[file].push_back(tree.Read(file));
    }
  }

  for (int run = 1; run <= 10; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const InstallerRun result = RunWholeInstaller(tree, InstallationKeys(run == 1));
    ASSERT_EQ(result.exitCode, 0) << result.errors << result.output;
    ASSERT_EQ(InstallerRun::Row(1), " MORVA v4.03 installation completed 03/14/92.");
    EXPECT_EQ(crt::ReadChars(28, 12, 32), " ACAD.PGP     : Add MORVA   ");
    EXPECT_EQ(crt::ReadChars(28, 13, 32), " ACAD.LSP     : Add & Modify");
    for (auto& [file, versions] : history) versions.push_back(tree.Read(file));
  }

  const std::string block = BlockOf(tree.Read("c/MORVA/MORVA.LSP"));
  const std::string pair = DosLines({"MORVA!,C:\\MORVA\\MORVA /A,300000,,0",
                                     "MORVAX,C:\\MORVA\\MORVA /X,300000,,4"});
  // The first run: the sample's own lines, without the old editor routine.
  const std::string& sampleLsp = history["c/ACAD/ACAD.LSP"][0];
  const std::string oldRoutine = DosLines({"(DEFUN C:CE ()", "  (LOAD \"C:/MORVA/ZNPE30\")", "  (C:CE)", ")"});
  ASSERT_NE(sampleLsp.find(oldRoutine), std::string::npos);
  std::string keptLsp = sampleLsp;
  keptLsp.erase(keptLsp.find(oldRoutine), oldRoutine.size());
  // What the first run makes of each file.
  const std::map<std::string, std::string> first = {
      {"c/ACAD/ACAD.PGP", history["c/ACAD/ACAD.PGP"][0] + pair},
      {"c/ACAD/ACAD.LSP", keptLsp + block},
      {"c/ACAD12/ACAD.PGP", DosLines({"SH,,28000,*DOS Command: ,0"}) + pair},
      {"c/ACAD12/ACAD.LSP", DosLines({";R12 start-up", "(PRINC)"}) + block},
  };
  for (const auto& [file, versions] : history) {
    SCOPED_TRACE(file);
    const bool lisp = file.find(".LSP") != std::string::npos;
    for (int run = 1; run <= 10; ++run) {
      // ACAD.PGP stays as the first run left it; ACAD.LSP too, but for the
      // empty line that opens each earlier block, which stays like any
      // empty line of the file.
      std::string expected = first.at(file);
      if (lisp) {
        std::string emptyLines;
        for (int earlier = 1; earlier < run; ++earlier) emptyLines += "\r\n";
        expected.insert(expected.size() - block.size(), emptyLines);
      }
      EXPECT_EQ(versions[run], expected) << "after run " << run;
    }
    const std::string& last = versions[10];
    if (lisp) {
      EXPECT_EQ(CountLinesStarting(last, ";MORVA Version 4.03 Installation begins."), 1);
      EXPECT_EQ(CountLinesStarting(last, ";MORVA Version 4.03 Installation ends."), 1);
    } else {
      EXPECT_EQ(CountLinesStarting(last, "MORVA"), 2);
    }
    // The backups hold the file as each run found it: .OLD the ninth run's
    // result, .000 to .008 the start and the first eight results.
    const std::string dir = file.substr(0, file.rfind('/') + 1);
    const std::string stem = lisp ? "ACAD_LSP." : "ACAD_PGP.";
    EXPECT_EQ(tree.Read(dir + stem + "OLD"), versions[9]);
    for (int n = 0; n <= 8; ++n) EXPECT_EQ(tree.Read(dir + Numbered(stem, n)), versions[n]) << n;
    EXPECT_FALSE(tree.Exists(dir + Numbered(stem, 9)));
  }
}

}  // namespace
