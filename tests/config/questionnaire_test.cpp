// The settings questionnaire, answered by key scripts.
#include <gtest/gtest.h>

#include <functional>

#include "config/questionnaire.h"
#include "dialogue/editor_settings.h"
#include "settings_text.h"
#include "support/installer_run.h"

namespace {

// Returns the key script for count presses of Enter; 0 gives an empty script.
std::string Enters(int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += "<Enter>";
  return keys;
}

// Runs the questionnaire from the given settings on a machine of the given
// kind, and gives the run.
InstallerRun Ask(InstallerTree& tree, const std::string& keys, bool typematicCapable,
                 const std::function<void(EditorSettingsRecord&)>& prepare) {
  // The machine kind is set before prepare runs, and prepare edits the shared EditorSettings in
  // place, so the questionnaire starts from exactly the prepared values.
  return RunInInstaller(tree, keys, [&] {
    RunState.TypematicCapable = typematicCapable;
    prepare(EditorSettings);
    AskSettings();
  });
}

// The summary line shown marked: the first cell of a 28-cell run in
// attribute 71 hex.
std::pair<int, int> MarkedLine() {
  // The summary has two columns, starting at columns 1 and 32, over rows 12 to 22. A line counts
  // as marked when both its first and its 28th cell carry attribute 71 hex. It returns {0, 0} when
  // no line is marked.
  for (int row = 12; row <= 22; ++row)
    for (int column : {1, 32})
      if (crt::CellAt(row, column).attr == 0x71 && crt::CellAt(row, column + 27).attr == 0x71)
        return {row, column};
  return {0, 0};
}

// One row of the table below: the summary line marked while the question is asked, the screen row
// of the prompt, and its full text.
struct QuestionCase {
  int summaryRow;
  int summaryColumn;
  int promptRow;
  const char* prompt;  // as the row shows it, with the offered answer
};

TEST(AskSettings, EachQuestionMarksItsLineAndAsksOnItsRow) {
  const QuestionCase questions[] = {
      {13, 1, 9, "Do you want to use MORVA's ASCII 127-129 code translation? [Y/n]"},
      {14, 1, 9, "Default to Column, Row, or Picked order? [C/r/p]"},
      {15, 1, 9, "Use the typematic rate accelerator? [Y/n]"},
      {15, 1, 9, "Enter \"1\" for Slow, \"2\" for Medium, or \"3\" for Fast: 1"},
      {15, 1, 8, "Make the speed setting permanent when exiting MORVA? [Y/n]"},
      {16, 1, 7, "Change MORVA to start up in Insert mode? [y/N]"},
      {17, 1, 8, "Set MORVA to start up in AutoIndent mode? [Y/n]"},
      {18, 1, 9, "Tab size: 8"},
      {18, 1, 8, "Use Smart tabs or Fixed tabs? [S/f]"},
      {19, 1, 7, "Start-up with word wrap active? [y/N]"},
      {19, 1, 7, "Word wrap column: 78"},
      {20, 1, 8, "Set MORVA to start up with Squeeze active? [Y/n]"},
      {21, 1, 9, "Do you wish to force a video mode other than the current? [y/N]"},
      {22, 1, 7, "Enable mouse support? [Y/n]"},
      {12, 32, 7, "Choose 1..7 (1=LPT1 2=LPT2 3=PRN 4=COM1 5=COM2 6=COM3 7=COM4): 1"},
      {13, 32, 9, "Spell checker cache size: 511"},
      {14, 32, 9, "Do you want to use MORVA's memory management? [Y/n]"},
      {15, 32, 8, "Do you want to use the default \"insert\" point sorting method? [Y/n]"},
      {16, 32, 8, "Text pitch factor: 1.6190"},
      {17, 32, 9, "Table tolerance factor: 1.0000"},
      {18, 32, 8, "Do you want to use the restore feature? [y/N]"},
      {19, 32, 8, "Run MORVA through the MORVA4.BAT batch file? [y/N]"},
      {20, 32, 8, "Do you want MORVA to force COM port resets? [Y/n]"},
      {20, 32, 6, "Is AutoCAD's plotter driver set to \"None\"? [y/N]"},
  };
  // Every question is asked: a capable machine with a speed chosen, regular
  // AutoLISP and COM port resets on. The script ends at question n + 1.
  const auto prepare = [](EditorSettingsRecord& s) {
    s.AcceleratorSpeed = 1;
    s.AutoLispKind = 1;
    s.ComPortResets = true;
  };
  // A run with n Enters answers questions 1 to n, then finds no key at question n + 1. That
  // question is the one left on screen.
  for (int n = 0; n < 24; ++n) {
    const QuestionCase& q = questions[n];
    InstallerTree tree;
    const InstallerRun run = Ask(tree, Enters(n), true, prepare);
    // Exit code 3 is how a run ends when the key script runs out.
    EXPECT_EQ(run.exitCode, 3) << "question " << n + 1;
    EXPECT_EQ(MarkedLine(), std::make_pair(q.summaryRow, q.summaryColumn)) << "question " << n + 1;
    EXPECT_EQ(InstallerRun::Row(q.promptRow), std::string(" ") + q.prompt) << "question " << n + 1;
    // The row above each prompt must be blank, so nothing from an earlier question is left there.
    EXPECT_EQ(InstallerRun::Row(q.promptRow - 1), "") << "question " << n + 1;
  }
  InstallerTree tree;
  // With 24 Enters every question is answered and the run ends normally.
  EXPECT_EQ(Ask(tree, Enters(24), true, prepare).exitCode, 0);
}

// Pressing Enter takes the offered answer. For most fields that keeps the prepared value, and the
// expected record lists the five fields where it does not.
TEST(AskSettings, EnterEverywhereKeepsTheSettingsButTheListedOnes) {
  const auto prepare = [](EditorSettingsRecord& s) {
    s.CodeTranslation = false;
    s.SortOrder = 'P';
    s.AcceleratorSpeed = 2;
    s.SpeedPermanent = false;
    s.StartInInsert = true;
    s.AutoIndent = false;
    s.TabSize = 3;
    s.SmartTabs = false;
    s.WordWrap = true;
    s.WrapColumn = 254;
    s.Squeeze = false;
    s.ForceMono = true;
    s.ForceColor = true;
    s.MouseSupport = false;
    s.PrinterPort = "lpt2";
    s.SpellCache = 0;
    s.MemoryManagement = true;
    s.InsertPointSort = false;
    s.TextPitch = 2.5;
    s.TableTolerance = 0.1;
    s.RestoreFeature = true;
    s.ComPortResets = true;
    s.AutoLispKind = 2;
    s.UseBatchFile = true;
    s.PlotterNone = true;
  };
  // Questions 1 to 12; the video question and its first sub-question;
  // 14 to 16; 18 to 24 (17 is for regular AutoLISP only).
  const std::string keys = "<Enter><?[c/r/P]>" + Enters(11) + Enters(2) + Enters(1) +
                           "<?COM4): 1>" + Enters(2) + Enters(7);
  InstallerTree tree;
  ASSERT_EQ(Ask(tree, keys, true, prepare).exitCode, 0);

  EditorSettingsRecord expected;
  // MemoryManagement, UseBatchFile and PlotterNone end up false. The printer prompt offers 1 for
  // "lpt2", so Enter gives LPT1. Enter at "White mode" keeps mono, so the colour question is not
  // reached and ForceColor is cleared.
  prepare(expected);
  expected.MemoryManagement = false;
  expected.UseBatchFile = false;
  expected.PlotterNone = false;
  expected.PrinterPort = "LPT1";
  expected.ForceColor = false;
  EXPECT_EQ(SettingsText(EditorSettings), SettingsText(expected));
}

// With the default record no speed has been chosen, so after three Enters the run stops at the
// speed prompt, which offers no value.
TEST(AskSettings, SpeedQuestionRefusesAnEmptyField) {
  // The field starts empty: no speed was ever chosen.
  InstallerTree stopped;
  ASSERT_EQ(Ask(stopped, Enters(3), true, [](auto&) {}).exitCode, 3);
  EXPECT_EQ(InstallerRun::Row(9), " Enter \"1\" for Slow, \"2\" for Medium, or \"3\" for Fast:");

  // Enter on the empty field is refused with the range message, and 3 is then accepted. The 18
  // Enters answer the rest of the questions asked for the default record, and Enter on the
  // permanence question keeps the offered yes.
  const std::string keys = Enters(3) + "<Enter><? Please enter value within range.>3<Enter>" +
                           Enters(18);
  InstallerTree tree;
  ASSERT_EQ(Ask(tree, keys, true, [](auto&) {}).exitCode, 0);
  EXPECT_EQ(EditorSettings.AcceleratorSpeed, 3);
  EXPECT_TRUE(EditorSettings.SpeedPermanent);
}

// On a machine that is not capable, the safeguard question is asked instead. Answering N skips all
// the speed questions, so the prepared speed 2 is kept and the next prompt is the Insert-mode
// question.
TEST(AskSettings, NoOverrideSkipsTheSpeedQuestions) {
  const std::string keys = Enters(2) + "<?overriding the safeguard? [y/N]>N<Enter>" +
                           "<?Change MORVA to start up in Insert mode?>" + Enters(17);
  InstallerTree tree;
  ASSERT_EQ(Ask(tree, keys, false, [](auto& s) { s.AcceleratorSpeed = 2; }).exitCode, 0);
  EXPECT_EQ(EditorSettings.AcceleratorSpeed, 2);
  EXPECT_FALSE(EditorSettings.SafeguardOverride);

  // Overriding the safeguard asks for the speed.
  const std::string overriding = Enters(2) + "Y<Enter><?Medium>3<Enter>N<Enter>" + Enters(17);
  InstallerTree tree2;
  ASSERT_EQ(Ask(tree2, overriding, false, [](auto&) {}).exitCode, 0);
  EXPECT_TRUE(EditorSettings.SafeguardOverride);
  EXPECT_EQ(EditorSettings.AcceleratorSpeed, 3);
  EXPECT_FALSE(EditorSettings.SpeedPermanent);
}

TEST(AskSettings, ZeroTextPitchIsNotOffered) {
  // A machine that is not capable, without regular AutoLISP: 15 answers
  // before the text pitch question.
  InstallerTree stopped;
  // A pitch of 0 is shown with no offered value, so the run stops at the prompt showing nothing
  // after the colon.
  ASSERT_EQ(Ask(stopped, Enters(15), false, [](auto& s) { s.TextPitch = 0; }).exitCode, 3);
  EXPECT_EQ(InstallerRun::Row(8), " Text pitch factor:");

  // Enter on the empty pitch is refused, 1.25 is accepted, and four Enters answer tolerance,
  // restore, batch file and COM port resets.
  const std::string keys = Enters(15) +
                           "<Enter><? Please enter value within range.>1.25<Enter>" + Enters(4);
  InstallerTree tree;
  ASSERT_EQ(Ask(tree, keys, false, [](auto& s) { s.TextPitch = 0; }).exitCode, 0);
  EXPECT_EQ(EditorSettings.TextPitch, 1.25);
}

TEST(AskSettings, ComPortResetsAcceptsOnlyYesOrNo) {
  // Nineteen Enters reach the COM port question on this machine. C is refused with "Invalid
  // response." and N is accepted.
  const std::string keys = Enters(19) + "C<Enter><? Invalid response.>N<Enter>";
  InstallerTree tree;
  // The script ends here: a plotter question would find no key and fail.
  ASSERT_EQ(Ask(tree, keys, false, [](auto& s) { s.PlotterNone = true; }).exitCode, 0);
  EXPECT_FALSE(EditorSettings.ComPortResets);
  EXPECT_TRUE(EditorSettings.PlotterNone);

  InstallerTree tree2;
  // Y to COM port resets brings the plotter question, and Y sets PlotterNone.
  ASSERT_EQ(Ask(tree2, Enters(19) + "Y<Enter>Y<Enter>", false, [](auto&) {}).exitCode, 0);
  EXPECT_TRUE(EditorSettings.ComPortResets);
  EXPECT_TRUE(EditorSettings.PlotterNone);
}

// The force flags before the run, the answers given at the video question, and the flags expected
// after it.
struct VideoCase {
  const char* name;
  bool mono, color, ega;  // before
  const char* answers;
  bool monoAfter, colorAfter, egaAfter;
};

// Yes to forcing a mode asks about mono, then colour, then EGA/VGA, and the first yes ends the
// questions. Only that one flag is set, and N to the first question clears all three. In "from
// several" the offered answers follow the prepared flags: N to mono and Enter at colour leave only
// colour.
TEST(AskSettings, VideoModeSubQuestions) {
  const VideoCase cases[] = {
      {"mono", false, false, false, "Y<Enter>Y<Enter>", true, false, false},
      {"colour", false, false, false, "Y<Enter>N<Enter>Y<Enter>", false, true, false},
      {"EGA/VGA", false, false, false, "Y<Enter>N<Enter>N<Enter>Y<Enter>", false, false, true},
      {"none after yes", false, false, false, "Y<Enter>N<Enter>N<Enter>N<Enter>", false, false, false},
      {"no force", true, true, true, "N<Enter>", false, false, false},
      {"from several", true, true, true,
       "<?current? [Y/n]><Enter><?White mode? [Y/n]>N<Enter><?Color mode? [Y/n]><Enter>",
       false, true, false},
  };
  for (const auto& c : cases) {
    InstallerTree tree;
    // Ten Enters reach the video question on this machine, and the nine after the answers cover
    // mouse, printer, spell cache, point sort, pitch, tolerance, restore, batch file and COM port
    // resets.
    const InstallerRun run = Ask(tree, Enters(10) + c.answers + Enters(9), false, [&](auto& s) {
      s.ForceMono = c.mono;
      s.ForceColor = c.color;
      s.ForceEgaVga = c.ega;
    });
    ASSERT_EQ(run.exitCode, 0) << c.name;
    EXPECT_EQ(EditorSettings.ForceMono, c.monoAfter) << c.name;
    EXPECT_EQ(EditorSettings.ForceColor, c.colorAfter) << c.name;
    EXPECT_EQ(EditorSettings.ForceEgaVga, c.egaAfter) << c.name;
  }
}

}  // namespace
