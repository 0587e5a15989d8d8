// Fuzz target: arbitrary bytes as an ACAD.PGP that the installer rewrites,
// twice, as a first installation and a later one do. Besides the
// sanitizers it checks that the new file is every line of the old one, whole
// and in order, but the empty lines and the MORVA commands, followed by the
// two command lines; that the old file is kept byte for byte as
// ACAD_PGP.OLD, and moves to ACAD_PGP.000 when the second rewrite keeps the
// first one's file; that rewriting the new file changes nothing; and that no
// other file is left.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "acad/acad_pgp.h"
#include "common/text.h"
#include "dialogue/dialogue.h"
#include "dialogue/editor_settings.h"
#include "dialogue/run_state.h"
#include "dos/dos_start.h"
#include "fuzz_check.h"
#include "fuzz_drive.h"
#include "installer_step.h"
#include "text_lines.h"

namespace {

// The commands for an editor in C:\MORVA, started itself or through its
// batch file.
const std::vector<std::string> kCommands = {"MORVA!,C:\\MORVA\\MORVA /A,300000,,0",
                                            "MORVAX,C:\\MORVA\\MORVA /X,300000,,4"};
const std::vector<std::string> kBatchCommands = {"MORVA!,C:\\MORVA\\MORVA4 /A,300000,,0",
                                                 "MORVAX,C:\\MORVA\\MORVA4 /X,300000,,4"};

// A command line of the editor: its name, as the key of the line (the part
// a DOS program reads, without the blanks and control characters before it,
// upper-cased) begins.
bool IsMorvaCommand(const std::string& line) {
  return UpperString(TrimLeft(fuzz::ShortLine(line))).starts_with("MORVA");
}

std::string Rewritten() {
  fuzz::AsInstaller([] { EditAcadPgp("C:\\ACAD"); });
  return fuzz::Drive().Read("c/ACAD/ACAD.PGP");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  fuzz::EmptyDrive();
  fuzz::Drive().Write("c/ACAD/ACAD.PGP", bytes);
  dos::StartDos("");
  SetUpCaseMapping();
  ResetRunState();
  ResetDialogue();
  ResetEditorSettings();
  RunState.InstallDir = "C:\\MORVA";
  EditorSettings.UseBatchFile = size % 2 == 1;

  std::vector<std::string> expected;
  for (const std::string& line : fuzz::TextLines(bytes))
    if (!line.empty() && !IsMorvaCommand(line)) expected.push_back(line);
  for (const std::string& command : EditorSettings.UseBatchFile ? kBatchCommands : kCommands)
    expected.push_back(command);

  const std::string first = Rewritten();
  fuzz::Require(first == DosLines(expected),
                "ACAD.PGP is its lines without empty lines and MORVA commands, then the commands");
  fuzz::Require(fuzz::Drive().Read("c/ACAD/ACAD_PGP.OLD") == bytes, "ACAD_PGP.OLD is the old file");
  fuzz::Require(fuzz::DriveEntries("c/ACAD") == std::set<std::string>{"ACAD.PGP", "ACAD_PGP.OLD"},
                "the first rewrite leaves ACAD.PGP and its backup");

  fuzz::Require(Rewritten() == first, "rewriting ACAD.PGP again changes nothing");
  fuzz::Require(fuzz::Drive().Read("c/ACAD/ACAD_PGP.000") == bytes &&
                    fuzz::Drive().Read("c/ACAD/ACAD_PGP.OLD") == first,
                "the earlier backup is numbered and the rewritten file is the backup");
  fuzz::Require(fuzz::DriveEntries("c/ACAD") ==
                    std::set<std::string>{"ACAD.PGP", "ACAD_PGP.OLD", "ACAD_PGP.000"},
                "the second rewrite leaves ACAD.PGP and its two backups");
  return 0;
}
