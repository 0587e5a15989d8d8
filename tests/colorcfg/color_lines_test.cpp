// Reading the colour entries and display switches of MORVA.CFG: the rules
// for a single line, and reading a whole file.
#include <gtest/gtest.h>

#include <vector>

#include "colorcfg/color_file.h"
#include "colorcfg/color_run.h"
#include "colorcfg/editor_colors.h"
#include "dos/io_result.h"
#include "configurator_run.h"
#include "mock_screen.h"

namespace {

struct LineCase {
  std::vector<std::string> lines;
  int item;  // the item that changes, 0 when none does
  int value;
  bool mono = false, colour = false, egaVga = false;
};

TEST(ColorLines, ReadingRules) {
  const LineCase cases[] = {
      {{"/C0116"}, 1, 0},            // a background above 7 gives 0
      {{"/C01-1"}, 1, 7},            // a negative value gives the maximum
      {{"/C0105", "/C01XX"}, 1, 1},  // not a number: the default
      {{"/C01$F"}, 1, 0},            // hexadecimal 15, above a background's maximum
      {{"/C0210"}, 2, 10},
      {{"/C02 9"}, 2, 9},            // leading blanks are skipped
      {{"/C0516"}, 5, 0},            // a foreground above 15 gives 0
      {{"/C1115"}, 11, 0},
      {{"/C1205"}, 0, 0},            // no item 12
      {{"/C0005"}, 0, 0},            // no item 0
      {{"/C1 05"}, 0, 0},            // a trailing blank makes the item no number
      {{"/c0104"}, 1, 4},            // read in upper case
      {{"/C0104", "/c0106"}, 1, 6},  // the later line wins
      {{"  /C0105"}, 0, 0},          // the fields stand at fixed places
      {{"/E72 /C"}, 0, 0},           // item 72
      {{"/C0105", "/C01"}, 1, 1},    // an empty value is no number
      {{"/C0105", "/C010"}, 1, 0},   // a lone 0 is 0
      {{"/DM"}, 0, 0, true},
      {{"/dc"}, 0, 0, false, true},
      {{"/DV"}, 0, 0, false, false, true},
      {{"/DM", "/DV"}, 0, 0, true, false, true},
      {{" /DM"}, 0, 0},              // four characters: no switch
      {{"/DM "}, 0, 0},
      {{"/C0105 /DM"}, 0, 0},        // "/D" makes it neither switch nor colour
      {{"/DM/C0105"}, 0, 0},
  };
  for (const LineCase& c : cases) {
    std::string name;
    for (const std::string& line : c.lines) name += "[" + line + "]";
    ResetColorRun();
    for (const std::string& line : c.lines) ReadColorConfigLine(line);
    ColorValues expected = DefaultColors();
    if (c.item) expected[c.item - 1] = static_cast<std::uint8_t>(c.value);
    EXPECT_EQ(EditorColors, expected) << name;
    EXPECT_EQ(ColorRun.ForceMono, c.mono) << name;
    EXPECT_EQ(ColorRun.ForceColor, c.colour) << name;
    EXPECT_EQ(ColorRun.ForceEgaVga, c.egaVga) << name;
  }
}

// Reads C:\MORVA\MORVA.CFG of the tree as the program does at its start.
void LoadFrom(ColorTree& tree) {
  const ProgramRun run = RunProgramInTree(
      tree, "morvacfg", "morvacfg", "",
      [] {
        ResetColorRun();
        ColorRun.ConfigPath = "C:\\MORVA\\MORVA.CFG";
        EditorColors[0] = 5;
        ColorRun.ForceMono = true;
        LoadEditorColors();
        EXPECT_FALSE(dos::IoPending());
      },
      "c/MORVA");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
}

TEST(ColorLines, ReadingAFile) {
  // Without a file everything is at its default.
  ColorTree none;
  LoadFrom(none);
  EXPECT_EQ(EditorColors, DefaultColors());
  EXPECT_FALSE(ColorRun.ForceMono);

  // Lines are read as the editor reads them: at most 255 characters (the
  // "/D" far out on the first line is not seen), LF or CR LF, up to a
  // Ctrl-Z.
  ColorTree tree;
  tree.Write("c/MORVA/MORVA.CFG", "/C0105" + std::string(300, ' ') + "/D\r\n/E72\n/C0302\r\n" +
                                      "/dv\r\n\x1A/C0406\r\n");
  LoadFrom(tree);
  ColorValues expected = DefaultColors();
  expected[0] = 5;
  expected[2] = 2;
  EXPECT_EQ(EditorColors, expected);
  EXPECT_TRUE(ColorRun.ForceEgaVga);
  EXPECT_FALSE(ColorRun.ForceMono);

  // A MORVA.CFG that cannot be read gives the defaults.
  ColorTree unreadable;
  unreadable.Dir("c/MORVA/MORVA.CFG");
  LoadFrom(unreadable);
  EXPECT_EQ(EditorColors, DefaultColors());
}

}  // namespace
