// The configuration summary on the screen, redrawn by every ClearBody and
// drawn once more on the final screen.
#include "dialogue/summary.h"

#include <cstdint>
#include <string>
#include <vector>

#include "common/number_text.h"
#include "common/text.h"
#include "console/screen.h"
#include "dialogue/editor_settings.h"
#include "dialogue/run_state.h"

namespace {

// Each label is 16 characters and each value 12, so an entry spans kEntryWidth (28) columns. The
// left column ends at 28, and the right one starts at 32.
constexpr int kLeftColumn = 1;
constexpr int kRightColumn = 32;
constexpr int kValueWidth = 12;
constexpr int kEntryWidth = 28;
constexpr std::uint8_t kMarkedAttr = 0x71;

struct SummaryEntry {
  const char* label;
  std::string value;
};

// The user's override makes the accelerator active even on a machine that is not typematic
// capable. A speed of 0 or 1 shows as "Slow", and speed 3 with SpeedPermanent shows "Fast/Perm".
std::string AcceleratorText(const EditorSettingsRecord& s, bool typematicCapable) {
  if (!AcceleratorActive(s, typematicCapable)) return typematicCapable ? "Disabled" : "N/A";
  const std::string speed = s.AcceleratorSpeed == 2 ? "Med" : s.AcceleratorSpeed == 3 ? "Fast" : "Slow";
  return s.SpeedPermanent ? speed + "/Perm" : speed;
}

// When several force flags are set, Mono wins over Color, and Color wins over EGA/VGA.
std::string VideoModeText(const EditorSettingsRecord& s) {
  if (s.ForceMono) return "Mono";
  if (s.ForceColor) return "Color";
  if (s.ForceEgaVga) return "EGA/VGA";
  return "Default";
}

std::string EnabledText(bool on) { return on ? "Enabled" : "Disabled"; }

// AutoLispKind 0, the value before the question is asked, shows the extended text, since only 1
// selects "R9+ Regular".
std::vector<SummaryEntry> LeftColumn(const EditorSettingsRecord& s, bool typematicCapable) {
  return {
      {" AutoLISP use : ", s.AutoLispKind == 1 ? "R9+ Regular" : "R10+Ext/386"},
      {" Translation  : ", EnabledText(s.CodeTranslation)},
      {" Sort order   : ", s.SortOrder == 'R' ? "Rows" : s.SortOrder == 'P' ? "Picked" : "Columns"},
      {" Accelerator  : ", AcceleratorText(s, typematicCapable)},
      {" Insert mode  : ", s.StartInInsert ? "Insert" : "Overwrite"},
      {" AutoIndent   : ", s.AutoIndent ? "On" : "Off"},
      {" Tab size/mode: ", std::to_string(s.TabSize) + (s.SmartTabs ? "/Smart" : "/Fixed")},
      {" Word wrap/col: ", (s.WordWrap ? "On/" : "Off/") + std::to_string(s.WrapColumn)},
      {" Squeeze      : ", s.Squeeze ? "On" : "Off"},
      {" Video mode   : ", VideoModeText(s)},
      {" Mouse        : ", EnabledText(s.MouseSupport)},
  };
}

std::vector<SummaryEntry> RightColumn(const EditorSettingsRecord& s) {
  // When AcadLspStatus is false, "Not added" is shown whatever RemoveOldFunctions holds.
  std::string lispFile = "Not added";
  if (s.AcadLspStatus) lispFile = s.RemoveOldFunctions ? "Add & Modify" : "Add w/o Mod.";
  return {
      {" Printer      : ", s.PrinterPort},
      {" Spell cache  : ", std::to_string(s.SpellCache)},
      {" Memory mgmt. : ", s.AutoLispKind != 1 ? "N/A" : EnabledText(s.MemoryManagement)},
      {" Coordinates  : ", s.InsertPointSort ? "Insert point" : "LLH coord."},
      {" Text pitch   : ", RealText(s.TextPitch, 4)},
      {" Table tol.   : ", RealText(s.TableTolerance, 4)},
      {" Restore file : ", EnabledText(s.RestoreFeature)},
      {" Batch file   : ", s.UseBatchFile ? "Used" : "Not used"},
      {" Reset ports  : ", EnabledText(s.ComPortResets)},
      {" ACAD.PGP     : ", s.AcadPgpStatus ? "Add MORVA" : "Not added"},
      {" ACAD.LSP     : ", lispFile},
  };
}

// Entry i goes to row top+i, so with top 12 the eleven entries fill rows 12–22.
void DrawColumn(const std::vector<SummaryEntry>& entries, int column, int top) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    crt::GotoXY(column, top + static_cast<int>(i));
    // A value read from a file can be longer than its cells (a huge real
    // from MORVA.LSP); it is cut so that it never overwrites its neighbours.
    std::string value = PadRight(entries[i].value, kValueWidth).substr(0, kValueWidth);
    // The padding makes a short value wipe a longer one left from the previous drawing.
    crt::Write(entries[i].label + value);
  }
}

}  // namespace

// Both columns are drawn in SummaryAttr. The entry at MarkedRow is then recoloured over
// kEntryWidth cells, one label and its value, from MarkedColumn. A MarkedRow of 0 marks nothing.
void ShowSummary(int top) {
  crt::SetTextAttr(RunState.ScreenColors.SummaryAttr);
  DrawColumn(LeftColumn(EditorSettings, RunState.TypematicCapable), kLeftColumn, top);
  DrawColumn(RightColumn(EditorSettings), kRightColumn, top);
  if (RunState.MarkedRow != 0) {
    crt::SetAttributes(kEntryWidth, RunState.MarkedRow, RunState.MarkedColumn, kMarkedAttr);
  }
}
