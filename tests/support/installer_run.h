// Runs the installer, or a piece of it, in-process on a scratch drive tree
// with a key script, and reads back the screen and files it leaves. Only test
// programs that link the installer include this.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dialogue/dialogue.h"
#include "dialogue/run_state.h"
#include "installer/main_flow.h"
#include "support/program_run.h"

using InstallerTree = DriveTree;
using InstallerRun = ProgramRun;

// Runs body as the installer program with a key script, started in a host
// directory of the tree (A:\ unless told otherwise).
inline InstallerRun RunAsInstaller(InstallerTree& tree, const std::string& keys,
                                   const std::function<void()>& body,
                                   const std::string& startDir = "a", const RunOptions& options = {}) {
  return RunProgramInTree(tree, "morvain", "morvain", keys, body, startDir, options);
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
                                      const std::string& startDir = "a", const RunOptions& options = {}) {
  return RunAsInstaller(tree, keys, RunInstaller, startDir, options);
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

// The file-error abort's message for a step code.
inline std::string FileErrorMessage(int code) {
  return " Sorry, MORVAIN has been aborted: File error " + std::to_string(code) + ".";
}
