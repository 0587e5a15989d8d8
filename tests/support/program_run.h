// Runs a program's body in-process on a scratch drive tree with a key
// script, and reads back the screen and files it leaves. The installer's
// harness (installer_run.h) and the colour configurator's tests build on it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "console/screen.h"
#include "dos/drive_services.h"
#include "program/program.h"
#include "support/in_directory.h"
#include "support/scratch_tree.h"

// A scratch tree whose host directories a, c and d are the drives A: (a
// diskette), C: and D:, on a machine whose typematic rate cannot be set,
// with a colour screen, a fixed date (03/14/92), the runs' journals in a
// scratch directory of their own, and no DOS PATH, printer or key file of
// the host's own. A test may change any of these variables
// before it runs a program.
class DriveTree : public ScratchTree {
 public:
  DriveTree() {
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
    // The runs' journals go with the tree, outside everything the tests
    // compare.
    SetEnv("XDG_STATE_HOME", state_.Root().string());
    for (const char* name : {"MORVA_KEYS_FILE", "MORVA_KEYS_RECORD", "MORVA_SCREEN_LOG", "MORVA_PATH",
                             "MORVA_PRN", "MORVA_LPT1", "MORVA_LPT2", "MORVA_COM2", "NO_COLOR"}) {
      SetEnv(name, std::nullopt);
    }
  }

 private:
  ScratchTree state_;
};

// What a run ended with. The screen it left stays readable through Row and
// CellAt until the next run.
struct ProgramRun {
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

// The options of a preview run, whose report goes to file (standard output
// when empty).
inline RunOptions PreviewOptions(const std::string& file = "") {
  RunOptions options;
  options.preview = true;
  options.previewFile = file;
  return options;
}

// Runs body as the named program with a key script (for real, or as
// the options say), started in a host directory of the tree; argv0 is the program's path as the shell would
// give it (its directory is where the program looks beside itself).
inline ProgramRun RunProgramInTree(DriveTree& tree, const char* name, const std::string& argv0,
                                   const std::string& keys, const std::function<void()>& body,
                                   const std::string& startDir, const RunOptions& options = {}) {
  tree.SetEnv("MORVA_KEYS", keys);
  InDirectory in(tree.Path(startDir));
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  ProgramRun run;
  run.exitCode = RunProgram(name, argv0.c_str(), body, options);
  run.output = testing::internal::GetCapturedStdout();
  run.errors = testing::internal::GetCapturedStderr();
  return run;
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

// Whether the current drive and its directory are a DOS directory (as
// "C:\\MORVA"), as a program left them.
inline testing::AssertionResult CurrentDirectoryIs(const std::string& dosDir) {
  std::string current;
  dos::GetCurrentDirectory(0, current);
  if (current == dosDir && dos::CurrentDrive() == dosDir[0] - 'A') return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the current directory is " << current;
}

