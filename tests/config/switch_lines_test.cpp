// The switch lines of MORVA.CFG: what each line does to the settings, and
// the lines that the settings give.
#include <gtest/gtest.h>

#include <functional>

#include "config/switch_file.h"
#include "settings_text.h"

namespace {

// Fallback values of the numeric switches are visible only from a record
// whose numbers are not already the fallbacks.
EditorSettingsRecord StartRecord() {
  EditorSettingsRecord s;
  s.WrapColumn = 40;
  s.TabSize = 4;
  s.SpellCache = 300;
  return s;
}

struct SwitchCase {
  const char* line;
  std::function<void(EditorSettingsRecord&)> expect;
};

TEST(ReadSwitchLine, EachLineChangesOnlyWhatItNames) {
  // Twenty-nine blanks after "/E" make 31 characters, so the "6" of the "60" that follows is the
  // 32nd and last character read.
  const std::string blanks29(29, ' ');
  // An out-of-range number is clamped: /E5 gives 10 and /E300 gives 254, /S0 gives 1 and /S25
  // gives 20, and /B50 and /B-5 give 100 while /B2000 gives 1023. A number that cannot be read
  // takes the fallback instead: 78 for "/E60 " and 511 for /Bxyz. A missing number leaves the
  // field as it was. A lowercase p after /F counts as no P, and a printer port keeps its case and
  // is cut to five characters.
  const SwitchCase cases[] = {
      {"/E 60", [](auto& s) { s.WrapColumn = 60; }},   // leading blanks skipped
      {"/E60 ", [](auto& s) { s.WrapColumn = 78; }},   // a trailing blank is invalid
      {"/E5", [](auto& s) { s.WrapColumn = 10; }},
      {"/E300", [](auto& s) { s.WrapColumn = 254; }},
      {"/E$3C", [](auto& s) { s.WrapColumn = 60; }},   // hexadecimal
      {"/E", [](auto&) {}},                            // no argument: unchanged
      {"/B0", [](auto& s) { s.SpellCache = 0; }},
      {"/B50", [](auto& s) { s.SpellCache = 100; }},
      {"/B-5", [](auto& s) { s.SpellCache = 100; }},
      {"/B2000", [](auto& s) { s.SpellCache = 1023; }},
      {"/Bxyz", [](auto& s) { s.SpellCache = 511; }},
      {"/S0", [](auto& s) { s.TabSize = 1; }},
      {"/S25", [](auto& s) { s.TabSize = 20; }},
      {"/S", [](auto&) {}},
      {"/F2P", [](auto& s) { s.AcceleratorSpeed = 2; s.SafeguardOverride = true; }},
      {"/F2p", [](auto& s) { s.AcceleratorSpeed = 2; s.SafeguardOverride = true; s.SpeedPermanent = false; }},
      {"/FX", [](auto& s) { s.AcceleratorSpeed = 3; s.SafeguardOverride = true; s.SpeedPermanent = false; }},
      {"/F0P", [](auto& s) { s.AcceleratorOff = true; s.SpeedPermanent = false; }},
      {"/F", [](auto& s) { s.AcceleratorOff = true; s.SpeedPermanent = false; }},  // speed still 0
      {"/i", [](auto& s) { s.StartInInsert = true; }},
      {"  /I", [](auto&) {}},                          // not a switch line
      {"/ao", [](auto& s) { s.AutoIndent = false; }},
      {"/AX", [](auto&) {}},
      {"/dv", [](auto& s) { s.ForceEgaVga = true; }},
      {"/Dc", [](auto& s) { s.ForceColor = true; }},
      {"/mf", [](auto& s) { s.SmartTabs = false; }},
      {"/qo", [](auto& s) { s.Squeeze = false; }},
      {"/Or", [](auto& s) { s.SortOrder = 'R'; }},
      {"/OX", [](auto&) {}},
      {"/Tanything", [](auto& s) { s.CodeTranslation = false; }},
      {"/n", [](auto& s) { s.MouseSupport = false; }},
      {"/W", [](auto& s) { s.WordWrap = true; }},
      {"/x", [](auto& s) { s.XSwitch = true; }},
      {"/PCOM1", [](auto& s) { s.PrinterPort = "COM1"; }},
      {"/Plpt2", [](auto& s) { s.PrinterPort = "lpt2"; }},
      {"/PABCDEFG", [](auto& s) { s.PrinterPort = "ABCDE"; }},
      {"/P", [](auto& s) { s.PrinterPort = ""; }},
      {"/Z9", [](auto&) {}},
      {"/", [](auto&) {}},
  };
  // Both records start from StartRecord, so each lambda names only what its line changes.
  // Comparing the SettingsText of whole records catches a change to any other field.
  for (const auto& c : cases) {
    EditorSettingsRecord actual = StartRecord();
    ReadSwitchLine(c.line, actual);
    EditorSettingsRecord expected = StartRecord();
    c.expect(expected);
    EXPECT_EQ(SettingsText(actual), SettingsText(expected)) << "line: [" << c.line << "]";
  }

  // Only the first 32 characters count: the number is cut to "6".
  EditorSettingsRecord cut = StartRecord();
  // The cut number 6 is below the range, so it is raised to 10, the same clamp as /E5.
  ReadSwitchLine("/E" + blanks29 + "60", cut);
  EXPECT_EQ(cut.WrapColumn, 10);
}

// Both ForceMono and ForceEgaVga stay set, yet SwitchLines writes only the /DM video line.
TEST(ReadSwitchLine, SeveralVideoModesStayTogether) {
  EditorSettingsRecord s;
  ReadSwitchLine("/DM", s);
  ReadSwitchLine("/DV", s);
  EXPECT_TRUE(s.ForceMono);
  EXPECT_FALSE(s.ForceColor);
  EXPECT_TRUE(s.ForceEgaVga);
  EXPECT_EQ(SwitchLines(s, false), (std::vector<std::string>{"/E78", "/PLPT1", "/DM"}));
}

// With true as the second argument, speed 2 is written as /F2P even though SafeguardOverride is
// still unset.
TEST(SwitchLines, DefaultsGiveWrapColumnAndPrinter) {
  EditorSettingsRecord s;
  EXPECT_EQ(SwitchLines(s, false), (std::vector<std::string>{"/E78", "/PLPT1"}));
  s.AcceleratorSpeed = 2;
  EXPECT_EQ(SwitchLines(s, true), (std::vector<std::string>{"/E78", "/PLPT1", "/F2P"}));
}

// Each field is moved off its default so that every kind of line appears in its fixed order.
// SortOrder 'R' is written as /OR, AcceleratorOff as /F0, and with ForceColor and ForceEgaVga both
// set only /DC is written.
TEST(SwitchLines, EveryLineInItsOrder) {
  EditorSettingsRecord s;
  s.CodeTranslation = false;
  s.MouseSupport = false;
  s.WordWrap = true;
  s.WrapColumn = 72;
  s.XSwitch = true;
  s.PrinterPort = "COM2";
  s.SortOrder = 'R';
  s.AcceleratorOff = true;
  s.AutoIndent = false;
  s.SmartTabs = false;
  s.Squeeze = false;
  s.TabSize = 4;
  s.StartInInsert = true;
  s.ForceColor = true;
  s.ForceEgaVga = true;
  s.SpellCache = 0;
  EXPECT_EQ(SwitchLines(s, true),
            (std::vector<std::string>{"/T", "/N", "/W", "/E72", "/X", "/PCOM2", "/OR", "/F0",
                                      "/AO", "/MF", "/QO", "/S4", "/I", "/DC", "/B0"}));

  // Elsewhere the accelerator runs only when the safeguard is overridden.
  EditorSettingsRecord other;
  // With false as the second argument, AcceleratorOff alone writes no /F line. With the override
  // set, speed 3 that is not permanent gives /F3 with no P.
  other.SortOrder = 'P';
  other.AcceleratorOff = true;
  EXPECT_EQ(SwitchLines(other, false), (std::vector<std::string>{"/E78", "/PLPT1", "/OP"}));
  other.SafeguardOverride = true;
  other.AcceleratorSpeed = 3;
  other.SpeedPermanent = false;
  EXPECT_EQ(SwitchLines(other, false),
            (std::vector<std::string>{"/E78", "/PLPT1", "/OP", "/F3"}));
}

// TabSize and SpellCache sit at the top of their clamped ranges. The read record starts from
// defaults, so the fields that write no line must already match.
TEST(SwitchLines, ReadBackGivesTheSameSettings) {
  EditorSettingsRecord written;
  written.CodeTranslation = false;
  written.MouseSupport = false;
  written.WordWrap = true;
  written.WrapColumn = 200;
  written.XSwitch = true;
  written.PrinterPort = "COM4";
  written.SortOrder = 'P';
  written.SafeguardOverride = true;
  written.AcceleratorSpeed = 2;
  written.SpeedPermanent = false;
  written.AutoIndent = false;
  written.SmartTabs = false;
  written.Squeeze = false;
  written.TabSize = 20;
  written.StartInInsert = true;
  written.ForceEgaVga = true;
  written.SpellCache = 1023;

  EditorSettingsRecord read;
  for (const std::string& line : SwitchLines(written, false)) ReadSwitchLine(line, read);
  EXPECT_EQ(SettingsText(read), SettingsText(written));
}

}  // namespace
