// Runs the installer, or a piece of it, in-process on a scratch drive tree
// with a key script, and reads back the screen and files it leaves. Only test
// programs that link the installer include this.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "console/screen.h"
#include "dialogue/run_state.h"
#include "installer/main_flow.h"
#include "program/program.h"
#include "support/in_directory.h"
#include "support/scratch_tree.h"

// A scratch tree whose host directories a, c and d are the drives A: (a
// diskette), C: and D:, on a machine whose typematic rate cannot be set (so
// no speed question), with a colour screen, a fixed date (03/14/92) and no
// printer or key file of the host's own. A test may change any of these
// variables before it runs the installer.
class InstallerTree : public ScratchTree {
 public:
  InstallerTree() {
    Dir("a");
    Dir("c");
    Dir("d");
    SetEnv("MORVA_SCREEN", "headless");
    SetEnv("MORVA_DRIVES", "A=" + Path("a").string() + ",floppy1440;C=" + Path("c").string() +
                               ",fixed;D=" + Path("d").string() + ",fixed");
    SetEnv("MORVA_TODAY", "1992-03-14");
    SetEnv("MORVA_VIDEO_MODE", "3");
    SetEnv("MORVA_BIOS", "FB,00,01/10/86");
    SetEnv("MORVA_KEYS", "");
    for (const char* name : {"MORVA_KEYS_FILE", "MORVA_KEYS_RECORD", "MORVA_SCREEN_LOG",
                             "MORVA_PRN", "MORVA_LPT1", "MORVA_LPT2", "MORVA_COM2", "NO_COLOR"}) {
      SetEnv(name, std::nullopt);
    }
  }
};

// What a run ended with. The screen it left stays readable through Row and
// CellAt until the next run.
struct InstallerRun {
  int exitCode = 0;
  std::string output;  // what the program printed: the final screen, messages
  std::string errors;  // what it wrote to standard error

  // The text of a screen row (1 to 25), columns 1 to 80, trailing blanks
  // removed.
  static std::string Row(int row) {
    const std::string text = crt::ReadChars(crt::kColumns, row, 1);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
};

// Runs body as the installer program with a key script, started in a host
// directory of the tree (A:\ unless told otherwise).
inline InstallerRun RunAsInstaller(InstallerTree& tree, const std::string& keys,
                                   const std::function<void()>& body,
                                   const std::string& startDir = "a") {
  tree.SetEnv("MORVA_KEYS", keys);
  InDirectory in(tree.Path(startDir));
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  InstallerRun run;
  run.exitCode = RunProgram("morvain", "morvain", body);
  run.output = testing::internal::GetCapturedStdout();
  run.errors = testing::internal::GetCapturedStderr();
  return run;
}

// Runs body after the installer's start-up, with the editor's directory
// C:\MORVA (made unless the test has made it) as InstallDir.
inline InstallerRun RunInInstaller(InstallerTree& tree, const std::string& keys,
                                   const std::function<void()>& body,
                                   const std::string& startDir = "a") {
  tree.Dir("c/MORVA");
  return RunAsInstaller(
      tree, keys,
      [&] {
        StartInstaller();
        RunState.InstallDir = "C:\\MORVA";
        body();
      },
      startDir);
}

// Runs the whole installer, started in a host directory of the tree.
inline InstallerRun RunWholeInstaller(InstallerTree& tree, const std::string& keys,
                                      const std::string& startDir = "a") {
  return RunAsInstaller(tree, keys, RunInstaller, startDir);
}

// The twelve files an Installation requires, as the distribution holds them.
inline const std::vector<std::string> kRequiredFiles = {
    "MORVA.EXE",  "MORVA.OVR",  "MORVAIN.EXE", "MORVACFG.EXE", "MORVA.LSP",  "MORVA40X.LSP",
    "ZNPC40.LSP", "ZNPE40.LSP", "ZNPJ40.LSP",  "ZNPM40.LSP",   "ZNPP40.LSP", "ZNPR40.LSP"};

// Puts the twelve required files (all but one, if named) into a host
// directory of the tree; MORVA.LSP holds a settings line and the end line.
inline void WriteDistribution(ScratchTree& tree, const std::string& dir,
                              const std::string& except = "") {
  const std::string sampleLisp =
      "(SETQ MORVAP 1.6190) ;Text pitch factor, default 1.619, range 1.0 to 2.0\r\n"
      "(PRINC) ;END OF FILE\r\n";
  for (const std::string& name : kRequiredFiles) {
    if (name != except) tree.Write(dir + "/" + name, name == "MORVA.LSP" ? sampleLisp : "x\r\n");
  }
}

// Whether every cell of a run of cells has one attribute; the failure names
// the first cell that differs.
inline testing::AssertionResult CellsHaveAttr(int row, int firstColumn, int lastColumn,
                                              std::uint8_t attr) {
  for (int column = firstColumn; column <= lastColumn; ++column) {
    const crt::Cell cell = crt::CellAt(row, column);
    if (cell.attr != attr) {
      return testing::AssertionFailure() << "row " << row << " column " << column << " has "
                                         << std::hex << int(cell.attr) << ", not " << int(attr);
    }
  }
  return testing::AssertionSuccess();
}

// The names of the entries of a host directory.
inline std::set<std::string> FileNames(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

// The file-error abort's message for a step code.
inline std::string FileErrorMessage(int code) {
  return " Sorry, MORVAIN has been aborted: File error " + std::to_string(code) + ".";
}
