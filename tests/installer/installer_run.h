// Runs the installer, or a piece of it, in-process on a scratch drive tree
// with a key script, and reads back the screen it leaves.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/program.h"
#include "platform/screen.h"
#include "support/scratch_tree.h"

// The twelve files an Installation requires, as the distribution holds them.
inline const std::vector<std::string> kRequiredFiles = {
    "MORVA.EXE",  "MORVA.OVR",  "MORVAIN.EXE", "MORVACFG.EXE", "MORVA.LSP",  "MORVA40X.LSP",
    "ZNPC40.LSP", "ZNPE40.LSP", "ZNPJ40.LSP",  "ZNPM40.LSP",   "ZNPP40.LSP", "ZNPR40.LSP"};

// A scratch tree whose host directories a, c and d are the drives A: (a
// diskette), C: and D:; runs start in a (A:\) unless told otherwise.
class InstallerRun {
 public:
  ScratchTree tree;
  std::string output;  // what the program printed: the final screen, messages

  InstallerRun() {
    tree.Dir("a");
    tree.Dir("c");
    tree.Dir("d");
    tree.SetEnv("MORVA_SCREEN", "headless");
    tree.SetEnv("MORVA_DRIVES", "A=" + tree.Path("a").string() + ",floppy1440;C=" +
                                    tree.Path("c").string() + ",fixed;D=" +
                                    tree.Path("d").string() + ",fixed");
    tree.SetEnv("MORVA_TODAY", "1992-03-14");
    tree.SetEnv("MORVA_VIDEO_MODE", "3");
    // A machine whose typematic rate cannot be set: no speed question.
    tree.SetEnv("MORVA_BIOS", "FB,00,01/10/86");
    for (const char* name : {"MORVA_KEYS_FILE", "MORVA_KEYS_RECORD", "MORVA_SCREEN_LOG",
                             "MORVA_PRN", "MORVA_LPT1", "MORVA_LPT2", "MORVA_COM2", "NO_COLOR"}) {
      tree.SetEnv(name, std::nullopt);
    }
  }

  // Puts the twelve required files into a host directory of the tree.
  void WriteDistribution(const std::string& dir, const std::string& except = "") {
    for (const std::string& name : kRequiredFiles) {
      if (name != except) tree.Write(dir + "/" + name, name == "MORVA.LSP" ? kSampleLisp : "x\r\n");
    }
  }

  // Runs body inside RunProgram, started from a host directory of the tree.
  int Run(const std::string& keys, const std::function<void()>& body,
          const std::string& startDir = "a") {
    tree.SetEnv("MORVA_KEYS", keys);
    char previous[4096];
    EXPECT_NE(getcwd(previous, sizeof previous), nullptr);
    EXPECT_EQ(chdir(tree.Path(startDir).c_str()), 0);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = RunProgram("morvain", "morvain", body);
    output = testing::internal::GetCapturedStdout();
    errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(chdir(previous), 0);
    return code;
  }

  // The text of a screen row, columns 1 to 80, trailing blanks removed.
  static std::string Row(int row) {
    std::string text = crt::ReadChars(crt::kColumns, row, 1);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  std::string errors;

 private:
  static inline const std::string kSampleLisp =
      "(SETQ MORVAP 1.6190) ;Text pitch factor, default 1.619, range 1.0 to 2.0\r\n"
      "(PRINC) ;END OF FILE\r\n";
};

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
