// Fuzz target: arbitrary bytes as an ACAD.LSP that the installer rewrites,
// once taking out what earlier installations wrote and the routines whose
// names the editor uses, and once keeping everything. Besides the
// sanitizers it checks the result against a plain model of the removal (a
// routine runs from the line of its head to the line on which the
// parentheses counted since the head balance, or to the end of the file):
// the new file is the lines that stay, whole and in order, then the marked
// block of MORVA.LSP; a routine with more closing than opening parentheses
// ends the run with its message and leaves ACAD.LSP as it was; the old file
// is kept byte for byte as ACAD_LSP.OLD; no other file is left; and the
// protected-file test reads the first line as the model does.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "acad/acad_editing.h"
#include "acad/acad_lsp.h"
#include "acad/lisp_routines.h"
#include "common/text.h"
#include "console/program_exit.h"
#include "console/screen.h"
#include "dialogue/dialogue.h"
#include "dialogue/editor_settings.h"
#include "dialogue/run_state.h"
#include "dos/dos_start.h"
#include "fuzz_check.h"
#include "fuzz_drive.h"
#include "installer_step.h"
#include "text_lines.h"

namespace {

const std::string kMorvaLsp = DosLines({";MORVA.LSP", "(SETQ MORVAL \"A:/\")",
                                        "(DEFUN C:CE () (ZNPLSP \"ZNPE40\"))", "(PRINC) ;END OF FILE"});
const std::string kProtectedMark = "AUTOCAD PROTECTED LISP FILE";

// What the stage judges a line by: the part a DOS program reads, without
// the blanks and control characters before it, upper-cased.
std::string Key(const std::string& line) { return UpperString(TrimLeft(fuzz::ShortLine(line))); }

// What the removal leaves of the old file's lines; the name of the routine
// whose parentheses do not balance, when one does not.
struct Removal {
  std::vector<std::string> kept;
  std::string parenErrorIn;
};

Removal ModelRemoval(const std::vector<std::string>& lines) {
  Removal removal;
  for (std::size_t i = 0; i < lines.size();) {
    const std::string key = Key(lines[i]);
    if (key.find(";MORVA") != std::string::npos || key.find("(SETQ MORVA") != std::string::npos) {
      ++i;
      continue;
    }
    const RoutineHead* head = FindRoutineHead(key);
    if (!head) {
      removal.kept.push_back(lines[i++]);
      continue;
    }
    long opening = 0, closing = 0;
    for (;;) {
      opening += std::count(lines[i].begin(), lines[i].end(), '(');
      closing += std::count(lines[i].begin(), lines[i].end(), ')');
      ++i;
      if (closing > opening) {
        removal.parenErrorIn = head->name;
        return removal;
      }
      if (opening == closing || i == lines.size()) break;
    }
  }
  return removal;
}

// Rewrites the ACAD.LSP of a directory; gives the abort message's first
// line, or nothing when the stage went through.
std::string EditIn(const std::string& directory, bool removeOldFunctions) {
  EditorSettings.RemoveOldFunctions = removeOldFunctions;
  AcadEditing.AcadLspDir = "C:\\" + directory;
  try {
    EditAcadLsp();
  } catch (const ProgramExit&) {
    return TrimRight(crt::ReadChars(crt::kColumns, 1, 1));
  }
  return "";
}

void RequireOnlyFileAndBackup(const std::string& directory, const std::string& old) {
  fuzz::Require(fuzz::Drive().Read("c/" + directory + "/ACAD_LSP.OLD") == old, "ACAD_LSP.OLD is the old file");
  fuzz::Require(fuzz::DriveEntries("c/" + directory) == std::set<std::string>{"ACAD.LSP", "ACAD_LSP.OLD"},
                "the rewrite leaves ACAD.LSP and its backup");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  fuzz::EmptyDrive();
  fuzz::Drive().Write("c/MORVA/MORVA.LSP", kMorvaLsp);
  fuzz::Drive().Write("c/REMOVE/ACAD.LSP", bytes);
  fuzz::Drive().Write("c/KEEP/ACAD.LSP", bytes);
  fuzz::Drive().Dir("c/NEW");
  dos::StartDos("");
  SetUpCaseMapping();
  ResetRunState();
  ResetDialogue();
  ResetEditorSettings();
  ResetAcadEditing();
  RunState.InstallDir = "C:\\MORVA";

  // A new ACAD.LSP is the block alone.
  fuzz::Require(EditIn("NEW", true).empty(), "a new ACAD.LSP is made");
  const std::string block = fuzz::Drive().Read("c/NEW/ACAD.LSP");

  const std::vector<std::string> lines = fuzz::TextLines(bytes);
  bool isProtected = false;
  fuzz::AsInstaller([&] { isProtected = IsProtectedLispFile("C:\\REMOVE\\ACAD.LSP"); });
  const std::string firstLine = lines.empty() ? "" : lines.front();
  fuzz::Require(isProtected == (UpperString(firstLine.substr(0, kProtectedMark.size())) == kProtectedMark),
                "a protected file is told by its first line");

  const Removal removal = ModelRemoval(lines);
  const std::string stopped = EditIn("REMOVE", true);
  if (removal.parenErrorIn.empty()) {
    fuzz::Require(stopped.empty(), "the removal goes through: " + stopped);
    fuzz::Require(fuzz::Drive().Read("c/REMOVE/ACAD.LSP") == DosLines(removal.kept) + block,
                  "ACAD.LSP is the lines that stay, then the block");
  } else {
    fuzz::Require(stopped == " Found parentheses error in existing " + removal.parenErrorIn +
                                 " routine in your ACAD.LSP file.",
                  "a routine whose parentheses do not balance stops the run: " + stopped);
    fuzz::Require(fuzz::Drive().Read("c/REMOVE/ACAD.LSP") == bytes, "a stopped run leaves ACAD.LSP");
  }
  RequireOnlyFileAndBackup("REMOVE", bytes);

  fuzz::Require(EditIn("KEEP", false).empty(), "a copy without removal goes through");
  fuzz::Require(fuzz::Drive().Read("c/KEEP/ACAD.LSP") == DosLines(lines) + block,
                "without removal ACAD.LSP is all its lines, then the block");
  RequireOnlyFileAndBackup("KEEP", bytes);
  return 0;
}
