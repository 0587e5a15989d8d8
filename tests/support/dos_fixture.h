// A scratch tree with the DOS layer started over it: drive C: is the folder
// "c" of the tree unless a test maps its own drives.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "dos/dos_start.h"
#include "dos/io_result.h"
#include "dos/text_file.h"
#include "support/in_directory.h"
#include "support/scratch_tree.h"

class DosTest : public ::testing::Test {
 protected:
  DosTest() {
    for (const char* name : {"MORVA_DRIVES", "MORVA_TODAY", "MORVA_BIOS", "MORVA_PATH", "MORVA_PRN",
                             "MORVA_LPT1", "MORVA_LPT2", "MORVA_COM1", "MORVA_HOST_CALLS", "MORVA_DOSBOX_CONF"})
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

  // Writes a file of one line through the layer, as a program does.
  static void WriteLine(const std::string& dosPath, const std::string& line) {
    dos::TextFile file;
    file.Assign(dosPath);
    file.Rewrite();
    file.WriteLn(line);
    file.Close();
    ASSERT_EQ(dos::IoResult(), dos::kIoOk) << dosPath;
  }

  // The layer's host calls from the next start on: the kernel's quick ways
  // (openat2, unnamed files) where it has them, or the portable ways that
  // stand in where it lacks them.
  void UsePortableHostCalls(bool portable) {
    tree.SetEnv("MORVA_HOST_CALLS", portable ? std::optional<std::string>("portable") : std::nullopt);
  }

  ScratchTree tree;
};
