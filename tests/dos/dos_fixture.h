// A scratch tree with the DOS layer started over it: drive C: is the folder
// "c" of the tree unless a test maps its own drives.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "dos/dos_start.h"
#include "dos/io_result.h"
#include "support/in_directory.h"
#include "support/scratch_tree.h"

class DosTest : public ::testing::Test {
 protected:
  DosTest() {
    for (const char* name : {"MORVA_DRIVES", "MORVA_TODAY", "MORVA_BIOS", "MORVA_PATH", "MORVA_PRN",
                             "MORVA_LPT1", "MORVA_LPT2", "MORVA_COM1"})
      tree.SetEnv(name, std::nullopt);
  }

  // Starts the layer with MORVA_DRIVES as given.
  void Start(const std::string& drives) {
    tree.SetEnv("MORVA_DRIVES", drives);
    dos::StartDos("");
    dos::IoResult();
  }

  void StartWithC() { Start("C=" + tree.Dir("c").string()); }

  std::string Drive(const std::string& folder) { return tree.Dir(folder).string(); }

  ScratchTree tree;
};
