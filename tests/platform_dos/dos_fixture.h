// A scratch tree with the DOS layer started over it: drive C: is the folder
// "c" of the tree unless a test maps its own drives.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/dos_start.h"
#include "platform/io_result.h"
#include "support/scratch_tree.h"

// Runs a scope with the host working directory set to a folder, and puts the
// old one back.
class InDirectory {
 public:
  explicit InDirectory(const fs::path& dir) : old_(fs::current_path()) { fs::current_path(dir); }
  ~InDirectory() { fs::current_path(old_); }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  fs::path old_;
};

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
