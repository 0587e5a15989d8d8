// The README's unattended Installation of the sample world into C:\MORVA:
// examples/run-sample with the sample key script, checked file by file as
// the DOS layer sees the files, and by the final screen.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "dos/directory_search.h"
#include "dos/dos_start.h"
#include "support/command_output.h"
#include "support/installer_run.h"

namespace {

struct DosEntry {
  std::uint32_t time = 0;
  std::uint8_t attr = 0;
  std::int32_t size = -1;
};
DosEntry EntryOf(const std::string& path) {
  DosEntry entry;
  dos::SearchRec rec;
  if (dos::FindFirst(path, dos::kAnyFile, rec) == 0) entry = {rec.Time(), rec.Attr(), rec.Size()};
  return entry;
}

TEST(SampleInstallation, CopiesTheDistributionIntoANewDirectory) {
  ScratchTree tree;
  const fs::path world = tree.Path("world");
  const std::string command =
      "env -u MORVA_DRIVES -u MORVA_KEYS -u MORVA_SCREEN_LOG -u MORVA_KEYS_RECORD -u NO_COLOR"
      " -u MORVA_BIOS MORVA_SCREEN=headless MORVA_TODAY=1992-03-14 MORVA_VIDEO_MODE=3"
      " MORVA_KEYS_FILE=" MORVA_SOURCE_DIR "/examples/install-into-c-morva.keys"
      " MORVAIN=" MORVA_BINARY_DIR "/src/installer/morvain MORVA_SAMPLE_DIR=" + world.string() +
      " " MORVA_SOURCE_DIR "/examples/run-sample 2>&1";
  const std::string output = CommandOutput(command);
  EXPECT_NE(output.find(" MORVA v4.03 installation completed 03/14/92.\n MORVA Directory: C:\\MORVA\n"
                        " AutoLISP use : R10+Ext/386     Printer      : LPT1\n"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("the editor installed in: " + (world / "drive-c" / "MORVA").string()),
            std::string::npos);

  // Every file of the diskette is in C:\MORVA with its bytes, its date and
  // its attributes, but MORVA.LSP, which the run rewrote from the copy it
  // kept as MORVALSP.OLD; beside them only the files the run writes.
  const fs::path diskette = world / "distribution";
  const fs::path editor = world / "drive-c" / "MORVA";
  std::set<std::string> expected = FileNames(diskette);
  expected.insert({"MORVALSP.OLD", "MORVA.CFG", "MORVA.SCR", "MORVA4.BAT"});
  EXPECT_EQ(FileNames(editor), expected);

  tree.SetEnv("MORVA_DRIVES", "A=" + diskette.string() + ";C=" + (world / "drive-c").string());
  dos::StartDos("");
  for (const std::string& name : FileNames(diskette)) {
    SCOPED_TRACE(name);
    const std::string copy = name == "MORVA.LSP" ? "MORVALSP.OLD" : name;
    EXPECT_TRUE(ScratchTree::ReadHost(editor / copy) == ScratchTree::ReadHost(diskette / name));
    const DosEntry original = EntryOf("A:\\" + name);
    const DosEntry copied = EntryOf("C:\\MORVA\\" + copy);
    EXPECT_EQ(copied.time, original.time);
    EXPECT_EQ(copied.attr, original.attr);
    EXPECT_EQ(copied.size, original.size);
  }
  // The release date that run-sample gives the diskette, 02/28/92 04:03.
  EXPECT_EQ(EntryOf("C:\\MORVA\\MORVA.EXE").time, ((12u << 9 | 2u << 5 | 28u) << 16) | (4u << 11 | 3u << 5));
  // The script answers the accelerator's questions of the machine that
  // runs without MORVA_BIOS, one whose typematic rate can be set.
  EXPECT_EQ(ScratchTree::ReadHost(editor / "MORVA.CFG"), "/E78\r\n/PLPT1\r\n/F2P\r\n");

  // AutoCAD's files: the command lines at the end of ACAD.PGP, the block at
  // the end of ACAD.LSP, and the sample's files as their backups.
  const fs::path acad = world / "drive-c" / "ACAD";
  const fs::path sample = fs::path(MORVA_SOURCE_DIR) / "examples" / "drive-c" / "ACAD";
  EXPECT_EQ(ScratchTree::ReadHost(acad / "ACAD.PGP"),
            ScratchTree::ReadHost(sample / "ACAD.PGP") +
                "MORVA!,C:\\MORVA\\MORVA /A,300000,,0\r\nMORVAX,C:\\MORVA\\MORVA /X,300000,,4\r\n");
  const std::string lsp = ScratchTree::ReadHost(acad / "ACAD.LSP");
  EXPECT_EQ(lsp.substr(lsp.size() - 40), ";MORVA Version 4.03 Installation ends.\r\n");
  EXPECT_EQ(ScratchTree::ReadHost(acad / "ACAD_PGP.OLD"), ScratchTree::ReadHost(sample / "ACAD.PGP"));
  EXPECT_EQ(ScratchTree::ReadHost(acad / "ACAD_LSP.OLD"), ScratchTree::ReadHost(sample / "ACAD.LSP"));
}

}  // namespace
