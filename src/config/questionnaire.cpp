// The settings questionnaire: each question redraws the summary with its
// line marked, explains itself from row 3 down and asks one blank row below
// the explanation.
#include "config/questionnaire.h"

#include <cstdint>
#include <initializer_list>
#include <string>

#include "console/screen.h"
#include "dialogue/dialogue.h"
#include "dialogue/editor_settings.h"
#include "dialogue/run_state.h"

namespace {

// This value is given to RunState.MarkedColumn just before the printer port question. From that
// question on, the summary rows start again at 12.
constexpr int kRightSummaryColumn = 32;

// The questions by the settings they set. The accelerator is asked one of
// two ways, after what the BIOS says of the machine.
constexpr Question kCodeTranslation = YesNoQuestion("code-translation");
// The accepted letters are the initials of Column, Row and Picked offered by AskSortOrder.
constexpr Question kSortOrder = ChoiceQuestion("sort-order", "CRP");
constexpr Question kAccelerator = YesNoQuestion("accelerator");
constexpr Question kSafeguardOverride = YesNoQuestion("safeguard-override");
// Each integer question gives its bounds, matching the range its explanation states, and last a
// number equal to the digit count of its upper bound.
constexpr Question kAcceleratorSpeed = IntegerQuestion("accelerator-speed", 1, 3, 1);
constexpr Question kSpeedPermanent = YesNoQuestion("speed-permanent");
constexpr Question kStartInInsert = YesNoQuestion("start-in-insert");
constexpr Question kAutoIndent = YesNoQuestion("auto-indent");
// Bounds 1 to 20 match the tab sizes the explanation allows, 1 meaning no incoming translation.
constexpr Question kTabSize = IntegerQuestion("tab-size", 1, 20, 2);
// S and F are the Smart and Fixed letters that AskTabMode turns back into a flag.
constexpr Question kTabMode = ChoiceQuestion("tab-mode", "SF");
constexpr Question kWordWrap = YesNoQuestion("word-wrap");
// Bounds 10 to 254 match the wrap columns the explanation names.
constexpr Question kWrapColumn = IntegerQuestion("wrap-column", 10, 254, 3);
constexpr Question kSqueeze = YesNoQuestion("squeeze");
constexpr Question kForceVideoMode = YesNoQuestion("force-video-mode");
constexpr Question kForceMono = YesNoQuestion("force-mono");
constexpr Question kForceColor = YesNoQuestion("force-color");
constexpr Question kForceEgaVga = YesNoQuestion("force-ega-vga");
constexpr Question kMouseSupport = YesNoQuestion("mouse-support");
// The bounds 1 to 7 are the positions in AskPrinterPort's list of seven port names.
constexpr Question kPrinterPort = IntegerQuestion("printer-port", 1, 7, 1);
// 0 is allowed, which the explanation calls turning the cache off.
constexpr Question kSpellCache = IntegerQuestion("spell-cache", 0, 1023, 4);
constexpr Question kMemoryManagement = YesNoQuestion("memory-management");
constexpr Question kInsertPointSort = YesNoQuestion("insert-point-sort");
// These bounds are far wider than the 1.0 to 2.0 the explanation suggests, so values well outside
// that range are accepted.
constexpr Question kTextPitch = RealQuestion("text-pitch", 0.00001, 100);
// The lower bound sits just under 0.1, so an entry of 0.1, the least the explanation names,
// passes.
constexpr Question kTableTolerance = RealQuestion("table-tolerance", 0.0999999, 2.0);
constexpr Question kRestoreFeature = YesNoQuestion("restore-feature");
constexpr Question kUseBatchFile = YesNoQuestion("use-batch-file");
constexpr Question kComPortResets = YesNoQuestion("com-port-resets");
constexpr Question kPlotterNone = YesNoQuestion("plotter-none");

// Clears the dialogue area with the summary line of the question marked,
// writes the explanation and gives the prompt's row.
int ShowQuestion(int summaryRow, std::initializer_list<const char*> lines) {
  ClearBody(summaryRow);
  for (const char* line : lines) crt::WriteLn(line);
  // With five explanation lines on rows 3 to 7, row 8 stays blank and the prompt goes on row 9.
  return 3 + static_cast<int>(lines.size()) + 1;
}

// A yes/no prompt whose default, shown as the capital letter, is the
// setting's current value.
bool AskYesNo(const Question& question, const std::string& prompt, int row, bool current) {
  // Only the answer 'Y' gives true.
  return AskChoice(question, prompt + (current ? "[Y/n]" : "[y/N]"), row, current ? 'Y' : 'N') == 'Y';
}

// A yes/no prompt that always offers No, for facts that no file keeps.
bool AskYesDefaultNo(const Question& question, const std::string& prompt, int row) {
  // The current setting is never consulted. UseBatchFile and PlotterNone are asked this way, so
  // accepting the default turns them off even when they were on.
  return AskChoice(question, prompt + "[y/N]", row, 'N') == 'Y';
}

// Summary row 13 belongs to this first question. Later questions take the following rows, and
// questions that depend on one another share a row.
void AskCodeTranslation() {
  const int row = ShowQuestion(
      13, {" MORVA automatically performs symbol translation to and from AutoCAD.  Usually,",
           " this includes incoming ASCII codes 127, 128, and 129 (degrees, plus/minus and",
           " circle diameter) produced by AutoCAD's dimensioning feature.  These are",
           " translated back as %%d, %%p and %%c codes.  This may not be desirable with",
           " some third party fonts which do not support AutoCAD's definitions."});
  EditorSettings.CodeTranslation = AskYesNo(
      kCodeTranslation, "Do you want to use MORVA's ASCII 127-129 code translation? ", row,
      EditorSettings.CodeTranslation);
}

void AskSortOrder() {
  const int row = ShowQuestion(
      14, {" MORVA sorts text into rows and columns based on their X and Y coordinates.",
           " You can toggle the sort order - by rows, by columns, as picked - from within",
           " MORVA with the [Ctrl-O] command.  MORVA's default sort order at start-up is",
           " by columns.  If it better suits the way you usually use MORVA, you can change",
           " the default to row or picked order."});
  const char current = EditorSettings.SortOrder;
  // The current letter is shown in capitals. R and P each capitalise their own letter, and every
  // other value shows C.
  const char* choices = current == 'R' ? "c/R/p" : current == 'P' ? "c/r/P" : "C/r/p";
  EditorSettings.SortOrder =
      AskChoice(kSortOrder, std::string("Default to Column, Row, or Picked order? [") + choices + "]",
                row, current);
}

void AskAccelerator() {
  // TypematicCapable picks which of two questions is asked, and the two set different fields.
  if (RunState.TypematicCapable) {
    const int row = ShowQuestion(
        15, {" On late model IBM AT and PS/2 class computers and 286, 386 & 486 compatibles,",
             " MORVA accelerates the keyboard typematic rate for faster cursor speed.",
             " This computer apparently falls into this category.  If you are already using",
             " some other background keyboard accelerator, or if you are having hardware",
             " incompatibility, you can disable the accelerator."});
    // AcceleratorOff is stored inverted, so its negation is the Yes/No default and the answer is
    // negated back.
    EditorSettings.AcceleratorOff = !AskYesNo(kAccelerator, "Use the typematic rate accelerator? ", row,
                                              !EditorSettings.AcceleratorOff);
    // A capable machine needs no safeguard override, so it is cleared. On the other branch,
    // AcceleratorOff keeps whatever it held.
    EditorSettings.SafeguardOverride = false;
  } else {
    const int row = ShowQuestion(
        15, {" On late model IBM AT and PS/2 class computers and 286, 386 & 486 compatibles,",
             " MORVA accelerates the keyboard typematic rate for faster cursor speed.",
             " This computer may not be in this category.  Therefore a MORVA safeguard will",
             " normally disable the accelerator, but this can be overridden at your option."});
    EditorSettings.SafeguardOverride =
        AskYesNo(kSafeguardOverride, "Enable the typematic rate accelerator by overriding the safeguard? ",
                 row, EditorSettings.SafeguardOverride);
  }
}

// This shares summary row 15 with AskAccelerator and AskSpeedPermanent.
void AskAcceleratorSpeed() {
  const int row = ShowQuestion(
      15, {" There are three speeds at which the typematic rate accelerator operates:",
           " Slow (the same as no acceleration), Medium (twice as fast as no acceleration)",
           " and Fast (three times as fast as no acceleration).  You can toggle the speed",
           " while in the MORVA editor, but may also choose the default speed you wish the",
           " editor to start up in."});
  // The setting passed in is both the default and, as AskPrinterPort's later use of choice shows,
  // where the answer is left.
  AskInteger(kAcceleratorSpeed, "Enter \"1\" for Slow, \"2\" for Medium, or \"3\" for Fast:",
             EditorSettings.AcceleratorSpeed, row);
}

void AskSpeedPermanent() {
  const int row = ShowQuestion(
      15, {" If you wish, you may leave the chosen default typematic rate accelerator",
           " speed active when you leave the MORVA editor.  The speedup will be apparent",
           " even in other applications, at least until you reboot the machine or another",
           " application resets the rate."});
  EditorSettings.SpeedPermanent =
      AskYesNo(kSpeedPermanent, "Make the speed setting permanent when exiting MORVA? ", row,
               EditorSettings.SpeedPermanent);
}

void AskInsertMode() {
  const int row = ShowQuestion(
      16, {" MORVA starts up in Overwrite mode by default.  You can toggle between Insert",
           " and Overwrite mode in the editor with the [Ins] key.  If it better suits the",
           " way you work, you can change the start up default to Insert."});
  EditorSettings.StartInInsert = AskYesNo(kStartInInsert, "Change MORVA to start up in Insert mode? ", row,
                                          EditorSettings.StartInInsert);
}

void AskAutoIndent() {
  const int row = ShowQuestion(
      17, {" MORVA has an AutoIndent mode, in which new and word wrapped lines are",
           " automatically positioned to the same indentation level as the line above.",
           " AutoIndent mode can be toggled within the editor, but you can set MORVA's",
           " start up default."});
  EditorSettings.AutoIndent = AskYesNo(kAutoIndent, "Set MORVA to start up in AutoIndent mode? ", row,
                                       EditorSettings.AutoIndent);
}

void AskTabSize() {
  const int row = ShowQuestion(
      18, {" MORVA's default Tab Size is 8.  When reading files, hard tabs are expanded to",
           " spaces based on the defined tab size.  The defined tab size is also used to",
           " determine the tab stop settings when Fixed tab mode is active, and can be",
           " changed within the editor.  Enter a value from 1 to 20.  A tab size of 1 turns",
           " off incoming translation."});
  AskInteger(kTabSize, "Tab size:", EditorSettings.TabSize, row);
}

void AskTabMode() {
  const int row = ShowQuestion(
      18, {" MORVA has two Tab modes, Smart Tabs and Fixed Tabs.  Smart tab stops adjust",
           " to align with the beginning of the next word in the line above.  Fixed tab",
           " stops are set to even intervals based on the defined tab size.  The tab mode",
           " can be toggled from within the editor, but you can set the start up default."});
  const bool smart = EditorSettings.SmartTabs;
  // SmartTabs is a flag, so the letter is turned back into true or false, and anything but 'S'
  // means Fixed.
  EditorSettings.SmartTabs =
      AskChoice(kTabMode, std::string("Use Smart tabs or Fixed tabs? ") + (smart ? "[S/f]" : "[s/F]"), row,
                smart ? 'S' : 'F') == 'S';
}

void AskWordWrap() {
  const int row = ShowQuestion(
      19, {" MORVA has word wrap available in both Notes and File editing modes.  You",
           " can choose to whether or not to start up with word wrap active.  Regardless",
           " of the default, word wrap can be turned on and off in the editor."});
  EditorSettings.WordWrap =
      AskYesNo(kWordWrap, "Start-up with word wrap active? ", row, EditorSettings.WordWrap);
}

// This shares summary row 19 with the word-wrap question.
void AskWrapColumn() {
  const int row = ShowQuestion(
      19, {" The word wrap position for new notes and files can be adjusted from within",
           " the MORVA editor, but needs a start-up default.  You may enter any value",
           " from 10 to 254.  New text strings will wrap when you type past this position."});
  AskInteger(kWrapColumn, "Word wrap column:", EditorSettings.WrapColumn, row);
}

void AskSqueeze() {
  const int row = ShowQuestion(
      20, {" MORVA has a Squeeze line feature that works with MORVA's automatic word wrap",
           " and the reformat command.  When Squeeze is active, excess spaces are removed",
           " from text lines to wrapping.  Left margins are unaffected.  Squeeze can be",
           " turned on and off from within the editor, but you can set a start up default."});
  EditorSettings.Squeeze =
      AskYesNo(kSqueeze, "Set MORVA to start up with Squeeze active? ", row, EditorSettings.Squeeze);
}

// One forced mode at most: each Yes ends the question with the later modes
// off, each No turns its own mode off and asks for the next.
void AskVideoMode() {
  EditorSettingsRecord& s = EditorSettings;
  const int row = ShowQuestion(
      21, {" Unless otherwise directed, MORVA starts up in the current video text mode.",
           " If desire a different mode or experience problems, you can force MORVA",
           " to start up in one of the following three text modes: 80x25 Black & White,",
           " 80x25 Color, or either 80x43 EGA or 80x50 VGA Color.  Color modes are",
           " ignored if the appropriate hardware is not present and active."});
  // The opening question defaults to Yes when any of the three modes is already forced.
  const bool anyForced = s.ForceMono || s.ForceColor || s.ForceEgaVga;
  if (!AskYesNo(kForceVideoMode, "Do you wish to force a video mode other than the current? ", row,
                anyForced)) {
    // Answering No clears every forced mode, not only the one in force.
    s.ForceMono = s.ForceColor = s.ForceEgaVga = false;
    return;
  }
  // Each follow-up prompt uses the same row as the opening question.
  s.ForceMono = AskYesNo(kForceMono, "Force 80x25 Black and White mode? ", row, s.ForceMono);
  if (s.ForceMono) {
    s.ForceColor = s.ForceEgaVga = false;
    return;
  }
  s.ForceColor = AskYesNo(kForceColor, "Force 80x25 Color mode? ", row, s.ForceColor);
  if (s.ForceColor) {
    s.ForceEgaVga = false;
    return;
  }
  // This is reached only after No to both earlier modes. No here leaves no mode forced.
  s.ForceEgaVga = AskYesNo(kForceEgaVga, "Force 80x43 EGA or 80x50 VGA Color? ", row, s.ForceEgaVga);
}

void AskMouse() {
  const int row = ShowQuestion(
      22, {" MORVA, by default, supports the use of a mouse whenever a mouse driver is",
           " active.  In general, you should leave the mouse support enabled whether you",
           " have a mouse or not."});
  EditorSettings.MouseSupport =
      AskYesNo(kMouseSupport, "Enable mouse support? ", row, EditorSettings.MouseSupport);
}

void AskPrinterPort() {
  // The order fixes the numbers in the prompt: position 1 is LPT1, through position 7 for COM4.
  static const char* const kPorts[] = {"LPT1", "LPT2", "PRN", "COM1", "COM2", "COM3", "COM4"};
  const int row = ShowQuestion(
      12, {" MORVA can send printouts to any standard DOS printer port, PRN, LPT1, LPT2,",
           " COM1, COM2, COM3, or COM4.  Select the default printer port - try LPT1 if",
           " you are unsure which port is connected."});
  // A port name read from MORVA.CFG that is none of the seven exactly
  // (lower case included) is offered as LPT1.
  std::int16_t choice = 1;
  for (std::int16_t i = 2; i <= 7; ++i)
    if (EditorSettings.PrinterPort == kPorts[i - 1]) choice = i;
  AskInteger(kPrinterPort, "Choose 1..7 (1=LPT1 2=LPT2 3=PRN 4=COM1 5=COM2 6=COM3 7=COM4):", choice, row);
  // With kPrinterPort's bounds of 1 to 7, choice - 1 runs over the seven entries of kPorts.
  EditorSettings.PrinterPort = kPorts[choice - 1];
}

void AskSpellCache() {
  const int row = ShowQuestion(
      13, {" For speed, MORVA's spelling checker sets up a dictionary cache in memory.  The",
           " default and recommended cache size is 511 blocks, configurable from 0 to 1023.",
           " A bigger cache can increase performance on slower hard drives by using some of",
           " the memory otherwise used for text.  A smaller cache can increase the memory",
           " available for text at some cost of performance.  Zero turns the cache off."});
  // The current SpellCache, not the recommended 511, is the value handed to the question.
  AskInteger(kSpellCache, "Spell checker cache size:", EditorSettings.SpellCache, row);
}

void AskMemoryManagement() {
  const int row = ShowQuestion(
      14, {" The MORVA AutoLISP interface routines (CE, CC, etc.) use a memory management",
           " scheme by default.  This scheme allows only one main MORVA routines to be",
           " active at any one time - boosting MORVA's performance.  The inactive MORVA",
           " routines will automatically load as you need them.  Although we recommend",
           " you use this memory management, it can be disabled."});
  // This is asked only for AutoLispKind 1. RewriteLispLine writes this setting inverted, as (SETQ
  // MORVAM T) when it is false.
  EditorSettings.MemoryManagement =
      AskYesNo(kMemoryManagement, "Do you want to use MORVA's memory management? ", row,
               EditorSettings.MemoryManagement);
}

void AskSortingCoordinates() {
  const int row = ShowQuestion(
      15, {" When editing, MORVA defaults to using the \"insert\" point of center, middle",
           " and right justified text for the sorting coordinates.  If you wish, you can",
           " have MORVA use the text's lower left coordinates instead.  The \"insert\"",
           " point method generally gives you a better picture of the text organization."});
  // True keeps insert-point sorting. RewriteLispLine writes it inverted into MORVAS, where NIL
  // means insert point.
  EditorSettings.InsertPointSort =
      AskYesNo(kInsertPointSort, "Do you want to use the default \"insert\" point sorting method? ", row,
               EditorSettings.InsertPointSort);
}

void AskTextPitch() {
  const int row = ShowQuestion(
      16, {" When creating new text with MORVA, the default vertical spacing between lines",
           " is the text pitch factor times the text height.  The default, which matches",
           " DTEXT with the majority of AutoCAD fonts, is 1.619.   You can adjust this",
           " factor to any reasonable value.  We suggest 1.0 minimum, 2.0 maximum."});
  // RewriteLispLine prints TextPitch into MORVA.LSP with four decimals, so finer digits are
  // rounded there.
  AskReal(kTextPitch, "Text pitch factor:", EditorSettings.TextPitch, row);
}

void AskTableTolerance() {
  const int row = ShowQuestion(
      17, {" When editing existing text with MORVA, text items are sorted into columns",
           " and rows based on position.  A table tolerance factor (TTF) is used to allow",
           " minor misalignment: 0.5 x TTF x text height = vertical tolerance, and",
           " 1.5 x TTF x text height = horizontal tolerance.  The default 1.0 generally",
           " works best, but you can adjust this factor between 0.1 and 2.0."});
  AskReal(kTableTolerance, "Table tolerance factor:", EditorSettings.TableTolerance, row);
}

void AskRestoreFeature() {
  const int row = ShowQuestion(
      18, {" MORVA incorporates an optional feature which may allow you to restore your",
           " changes to AutoCAD text in the event of power failure when in the MORVA",
           " editor.  Enabling this feature requires AutoCAD's HANDLES to be on and adds",
           " to MORVA's overhead.  By default, this feature is disabled."});
  EditorSettings.RestoreFeature = AskYesNo(kRestoreFeature, "Do you want to use the restore feature? ", row,
                                           EditorSettings.RestoreFeature);
}

void AskBatchFile() {
  const int row = ShowQuestion(
      19, {" To emulate a mouse when outside of AutoCAD, some digitizers provide utility",
           " programs which must be executed before and/or after programs run through",
           " AutoCAD's shell.  MORVA can be set to run through the MORVA4.BAT batch file,",
           " which you can edit to add additional commands.  Use only if necessary."});
  EditorSettings.UseBatchFile =
      AskYesDefaultNo(kUseBatchFile, "Run MORVA through the MORVA4.BAT batch file? ", row);
}

void AskComPortResets() {
  const int row = ShowQuestion(
      20, {" With certain digitizers, the AutoCAD cross-hairs may lock up after using mouse",
           " emulation in MORVA.  In such cases, MORVA can automatically reset the ports by",
           " issuing and canceling a plot command.  While harmless, this does cause an",
           " extra redraw on single monitor systems.  Use only if necessary."});
  // This answer decides, at the end of AskSettings, whether the plotter driver question follows.
  EditorSettings.ComPortResets = AskYesNo(kComPortResets, "Do you want MORVA to force COM port resets? ", row,
                                          EditorSettings.ComPortResets);
}

void AskPlotterDriver() {
  const int row = ShowQuestion(
      20, {" In order to properly perform its COM port reset, MORVA need to know if your",
           " AutoCAD plotter driver is set to \"None\"."});
  // This shares summary row 20 with the COM port question it depends on.
  EditorSettings.PlotterNone =
      AskYesDefaultNo(kPlotterNone, "Is AutoCAD's plotter driver set to \"None\"? ", row);
}

}  // namespace

// Every question declared above, all 28, in declaration order, including those a run may skip. The
// vector is built on the first call and returned by reference.
const std::vector<const Question*>& SettingsQuestions() {
  static const std::vector<const Question*> questions = {
      &kCodeTranslation,  &kSortOrder,       &kAccelerator,  &kSafeguardOverride, &kAcceleratorSpeed,
      &kSpeedPermanent,   &kStartInInsert,   &kAutoIndent,   &kTabSize,           &kTabMode,
      &kWordWrap,         &kWrapColumn,      &kSqueeze,      &kForceVideoMode,    &kForceMono,
      &kForceColor,       &kForceEgaVga,     &kMouseSupport, &kPrinterPort,       &kSpellCache,
      &kMemoryManagement, &kInsertPointSort, &kTextPitch,    &kTableTolerance,    &kRestoreFeature,
      &kUseBatchFile,     &kComPortResets,   &kPlotterNone};
  return questions;
}

// The order follows the summary: rows 13 to 22 first, then rows 12 to 20 once MarkedColumn moves.
// Conditional steps read settings answered earlier in this same run.
void AskSettings() {
  AskCodeTranslation();
  AskSortOrder();
  AskAccelerator();
  // This is tested after AskAccelerator so it sees the answers just given. When the accelerator
  // ends up inactive, the speed questions are skipped and their settings kept.
  if (AcceleratorActive(EditorSettings, RunState.TypematicCapable)) {
    AskAcceleratorSpeed();
    AskSpeedPermanent();
  }
  AskInsertMode();
  AskAutoIndent();
  AskTabSize();
  AskTabMode();
  AskWordWrap();
  AskWrapColumn();
  AskSqueeze();
  AskVideoMode();
  AskMouse();

  // This must be set before AskPrinterPort, whose summary row 12 would otherwise be taken in the
  // first column.
  RunState.MarkedColumn = kRightSummaryColumn;
  AskPrinterPort();
  AskSpellCache();
  // Other AutoLISP kinds force memory management off without asking.
  if (EditorSettings.AutoLispKind == 1) AskMemoryManagement();
  else EditorSettings.MemoryManagement = false;
  AskSortingCoordinates();
  AskTextPitch();
  AskTableTolerance();
  AskRestoreFeature();
  AskBatchFile();
  AskComPortResets();
  // With resets off, the question is skipped and PlotterNone keeps its earlier value.
  if (EditorSettings.ComPortResets) AskPlotterDriver();
}
