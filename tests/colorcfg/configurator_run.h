// Runs the colour configurator in-process on a scratch drive tree whose
// C:\MORVA holds MORVA.EXE: the whole program, or its screen and editing
// loop alone so that the screen they leave can be read.
#pragma once

#include <cstdint>
#include <string>

#include "colorcfg/color_configurator.h"
#include "colorcfg/color_editor.h"
#include "colorcfg/color_file.h"
#include "colorcfg/color_run.h"
#include "colorcfg/configurator_screen.h"
#include "support/program_run.h"

class ColorTree : public DriveTree {
 public:
  ColorTree() { Write("c/MORVA/MORVA.EXE", "MZ"); }
};

// The whole program, started in a host directory of the tree (C:\MORVA
// unless told otherwise), from a program file at argv0.
inline ProgramRun RunConfigurator(ColorTree& tree, const std::string& keys,
                                  const std::string& startDir = "c/MORVA",
                                  const std::string& argv0 = "morvacfg", const RunOptions& options = {}) {
  return RunProgramInTree(tree, "morvacfg", argv0, keys, RunColorConfigurator, startDir, options);
}

// The configurator screen with the colours of C:\MORVA\MORVA.CFG and the
// editing loop until it returns; gives the key it returned.
inline std::uint16_t RunEditorScreen(ColorTree& tree, const std::string& keys) {
  std::uint16_t endKey = 0;
  const ProgramRun run = RunProgramInTree(
      tree, "morvacfg", "morvacfg", keys,
      [&endKey] {
        ResetColorRun();
        ColorRun.EditorDir = "C:\\MORVA\\";
        ColorRun.ConfigPath = "C:\\MORVA\\MORVA.CFG";
        LoadEditorColors();
        DrawConfiguratorScreen();
        endKey = RunColorEditor();
      },
      "c/MORVA");
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  return endKey;
}

// The two closing lines of a save.
inline const std::string kSavedLine1 =
    "MORVA color configuration saved.  Changes to other MORVA characteristics";
inline const std::string kSavedLine2 = "can be made with the MORVAIN installation/configuration program.";

// The closing line of a save that failed for a reason.
inline std::string SaveErrorLine(const std::string& reason) {
  return reason + " error saving configuration file.";
}
