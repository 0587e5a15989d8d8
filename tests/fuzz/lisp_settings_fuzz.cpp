// Fuzz target: arbitrary bytes as the editor's MORVA.LSP, read back into the
// settings and rewritten in both modes: as MORVA.LSP itself and as the
// marked block that the ACAD.LSP stage appends. Besides the sanitizers it
// checks that no line is lost or cut: every line but the blank ones is
// written, a kept line whole and a settings line as its canonical line; that
// the marked block is the same lines between its markers, without the
// file's end line; that what is written reads back to the same settings; and
// that rewriting the rewritten file changes nothing.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/number_text.h"
#include "common/text.h"
#include "config/lisp_settings.h"
#include "dialogue/dialogue.h"
#include "dialogue/editor_settings.h"
#include "dialogue/run_state.h"
#include "dos/dos_start.h"
#include "dos/io_result.h"
#include "fuzz_check.h"
#include "fuzz_drive.h"
#include "installer_step.h"
#include "text_lines.h"

namespace {

const char* const kBlockBegins = ";MORVA Version 4.03 Installation begins.";
const char* const kBlockEnds = ";MORVA Version 4.03 Installation ends.";
const char* const kEndOfFileLine = "(PRINC) ;END OF FILE";

bool IsBlank(const std::string& line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

// Upper-cased as the programs do, through the case map, in which accented
// small letters may become plain capitals.
bool Mentions(const std::string& line, const std::string& text) {
  return UpperString(fuzz::ShortLine(line)).find(text) != std::string::npos;
}

EditorSettingsRecord ReadSettingsOf(const std::string& name) {
  ResetEditorSettings();
  RunState.InstallDir = "C:\\" + name;
  fuzz::AsInstaller(ReadLispSettings);
  return EditorSettings;
}

// Copies C:\<from>\MORVA.LSP to C:\<to> with the settings, as the installer
// does in that mode; gives the bytes written.
std::string Copy(const std::string& from, const std::string& to, const EditorSettingsRecord& settings,
                 bool markedBlock) {
  EditorSettings = settings;
  RunState.InstallDir = "C:\\MORVA";
  InText.Assign("C:\\" + from + "\\MORVA.LSP");
  InText.Reset();
  OutText.Assign("C:\\" + to);
  OutText.Rewrite();
  fuzz::Require(dos::IoResult() == dos::kIoOk, "MORVA.LSP and its copy open");
  fuzz::AsInstaller([&] { CopyLispSettings(markedBlock); });
  return fuzz::Drive().Read("c/" + to);
}

// The questionnaire lets a pitch or a tolerance through only within its
// range, so the files are written with values the run can reach: a value
// read outside the range is replaced, as the user would have to.
EditorSettingsRecord AsAsked(EditorSettingsRecord settings) {
  if (!(settings.TextPitch >= 0.00001 && settings.TextPitch <= 100)) settings.TextPitch = 1.619;
  if (!(settings.TableTolerance >= 0.0999999 && settings.TableTolerance <= 2.0))
    settings.TableTolerance = 1.0;
  return settings;
}

// The settings lines of MORVA.LSP that are read back, and the value each
// carries as it is written.
struct ReadBackSetting {
  const char* line;
  std::function<std::string(const EditorSettingsRecord&)> value;
};
const ReadBackSetting kReadBackSettings[] = {
    {"(SETQ MORVAP ", [](const EditorSettingsRecord& s) { return RealText(s.TextPitch, 4); }},
    {"(SETQ MORVAT ", [](const EditorSettingsRecord& s) { return RealText(s.TableTolerance, 4); }},
    {"(SETQ MORVAM ", [](const EditorSettingsRecord& s) { return std::to_string(s.MemoryManagement); }},
    {"(SETQ MORVAS ", [](const EditorSettingsRecord& s) { return std::to_string(s.InsertPointSort); }},
    {"(SETQ MORVAR ", [](const EditorSettingsRecord& s) { return std::to_string(s.RestoreFeature); }},
    {"(SETQ MORVAC ", [](const EditorSettingsRecord& s) { return std::to_string(s.ComPortResets); }},
};

// Every settings line that was written reads back to the value it was
// written from. (A setting whose line is not written keeps no value: a line
// of the old file that names two settings is rewritten as the first one the
// rewrite knows, which need not be the one the reader took from it.)
void RequireReadBack(const std::vector<std::string>& lines, const EditorSettingsRecord& written,
                     const std::string& what) {
  const EditorSettingsRecord read = ReadSettingsOf("AGAIN");
  for (const ReadBackSetting& setting : kReadBackSettings) {
    const bool lineWritten = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.starts_with(setting.line);
    });
    if (lineWritten)
      fuzz::Require(setting.value(read) == setting.value(written), what + " reads back: " + setting.line);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  fuzz::EmptyDrive();
  fuzz::Drive().Write("c/MORVA/MORVA.LSP", bytes);
  fuzz::Drive().Dir("c/AGAIN");
  dos::StartDos("");
  SetUpCaseMapping();
  ResetRunState();
  ResetDialogue();

  EditorSettingsRecord settings = AsAsked(ReadSettingsOf("MORVA"));
  settings.AutoLispKind = size % 2 ? 1 : 2;
  const std::string plain = Copy("MORVA", "AGAIN/MORVA.LSP", settings, false);
  const std::string marked = Copy("MORVA", "ACAD.LSP", settings, true);

  // Line by line: the lines of the file against those of both copies.
  const std::vector<std::string> plainLines = fuzz::TextLines(plain);
  std::vector<std::string> block = {"", kBlockBegins};
  std::size_t next = 0;
  for (const std::string& line : fuzz::TextLines(bytes)) {
    if (IsBlank(line)) continue;
    fuzz::Require(next < plainLines.size(), "a line of MORVA.LSP is missing from its copy");
    const std::string& copied = plainLines[next++];
    fuzz::Require(copied == line || (Mentions(line, "(SETQ MORVA") && copied.starts_with("(SETQ MORVA")),
                  "a line of MORVA.LSP is copied whole or as a settings line");
    if (!Mentions(line, kEndOfFileLine)) block.push_back(copied);
  }
  fuzz::Require(next == plainLines.size(), "the copy of MORVA.LSP has no lines of its own");
  fuzz::Require(plain == DosLines(plainLines), "the copy of MORVA.LSP ends every line with CR LF");
  block.push_back(kBlockEnds);
  fuzz::Require(marked == DosLines(block), "the marked block is the copied lines between the markers");

  RequireReadBack(plainLines, settings, "the copy of MORVA.LSP");
  fuzz::Require(Copy("AGAIN", "AGAIN.LSP", settings, false) == plain,
                "rewriting the copy of MORVA.LSP changes nothing");
  fuzz::Require(fuzz::DriveEntries("c") == std::set<std::string>{"MORVA", "AGAIN", "ACAD.LSP", "AGAIN.LSP"} &&
                    fuzz::DriveEntries("c/AGAIN") == std::set<std::string>{"MORVA.LSP"},
                "no temporary file is left");
  fuzz::Drive().Write("c/AGAIN/MORVA.LSP", marked);
  RequireReadBack(block, settings, "the marked block");
  return 0;
}
