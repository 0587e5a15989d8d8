// The three kinds of run of the sample world that change its drives, each
// from the world it needs, for tests that take every kind in turn.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/installer_run.h"
#include "support/sample_world.h"

struct SampleRun {
  const char* name;
  std::function<void(InstallerTree&)> makeWorld;
  std::string keys;
  std::string startDir;
};

inline const std::vector<SampleRun> kSampleRuns = {
    {"a first Installation", MakeSampleWorld, kFirstInstallationKeys, "a"},
    {"a re-installation",
     [](InstallerTree& tree) {
       MakeSampleWorld(tree);
       ASSERT_EQ(RunWholeInstaller(tree, kFirstInstallationKeys).exitCode, 0);
     },
     kNextInstallationKeys, "a"},
    {"a Configuration", MakeConfiguredWorld, kConfigurationKeys, "c/MORVA"},
};

// A printed record goes to the file "printer" of the tree, outside its
// drives.
inline void PrintOutsideTheDrives(InstallerTree& tree) {
  tree.SetEnv("MORVA_LPT1", tree.Path("printer").string());
}
