// The sample world of examples/ on a scratch drive tree: the distribution
// diskette as drive A: and a drive C: whose C:\ACAD holds AutoCAD's
// ACAD.PGP and ACAD.LSP.
#pragma once

#include "support/program_run.h"

inline const fs::path kExamples = fs::path(MORVA_SOURCE_DIR) / "examples";

inline void MakeSampleWorld(DriveTree& tree) {
  fs::copy(kExamples / "distribution", tree.Dir("a"), fs::copy_options::recursive);
  fs::copy(kExamples / "drive-c", tree.Dir("c"), fs::copy_options::recursive);
}

// The distribution's files, as an Installation copies them, in a host
// directory of the tree.
inline void CopyDistribution(DriveTree& tree, const std::string& dir) {
  fs::copy(kExamples / "distribution", tree.Dir(dir), fs::copy_options::recursive);
}

// The keys of an Installation of the sample world by key script: the first
// answers as given, then Enter to every other question (the offered
// settings, yes to every AutoCAD file, no printout). There are no screen
// checks, since a run cut short by a fault would meet one after the last
// key it reads on its final screen.
inline std::string AnsweredWithEnter(const std::string& firstAnswers) {
  std::string keys = firstAnswers;
  for (int i = 0; i < 40; ++i) keys += "<Enter>";
  return keys;
}

// An Installation into a new C:\MORVA, made when asked.
inline const std::string kFirstInstallationKeys = AnsweredWithEnter("<Enter><Enter>C:\\MORVA<Enter>c<Enter>");
// An Installation into the C:\MORVA that the drive search found and offers.
inline const std::string kNextInstallationKeys = AnsweredWithEnter("<Enter><Enter><Enter>");

// Row 1 of the screen that a completed Installation leaves.
inline const std::string kInstallationCompleted = " MORVA v4.03 installation completed 03/14/92.";

// The sample world with the editor installed in C:\MORVA, where an earlier
// Configuration has left its files and the colour configurator its lines.
inline const std::string kConfiguredSwitches = DosLines({"/C0107", "/E72", "/I", "/PLPT1"});
inline void MakeConfiguredWorld(DriveTree& tree) {
  MakeSampleWorld(tree);
  CopyDistribution(tree, "c/MORVA");
  tree.Write("c/MORVA/MORVA.CFG", kConfiguredSwitches);
  tree.Write("c/MORVA/MORVALSP.OLD", "(SETQ MORVAP 1.7000)\r\n");
  tree.Write("c/MORVA/MORVA.SCR", ".PLOT D\r\n");
  tree.Write("c/MORVA/MORVA4.BAT", "@ECHO OFF\r\nC:\\MORVA\\MORVA %1\r\n");
}

// A Configuration of that world, started in C:\MORVA, that keeps every
// setting (20 questions), edits C:\ACAD's ACAD.PGP and ACAD.LSP (5
// questions) and prints the record.
inline const std::string kConfigurationKeys = [] {
  std::string keys = "c<Enter><Enter><Enter>";
  for (int i = 0; i < 25; ++i) keys += "<Enter>";
  return keys + "y<Enter>";
}();
