// The keys of the editing loop: moving the selection, stepping colours,
// restoring the defaults, and the keys that change nothing.
#include <gtest/gtest.h>

#include <vector>

#include "colorcfg/editor_colors.h"
#include "configurator_run.h"
#include "mock_screen.h"

namespace {

// The item whose label is shown selected.
int SelectedItem() {
  int selected = 0;
  for (int item = 1; item <= kColorItemCount; ++item) {
    if (crt::CellAt(item + 2, 53).attr == 0x70) {
      EXPECT_EQ(selected, 0) << "more than one item selected";
      selected = item;
    }
  }
  return selected;
}

std::string Repeat(const std::string& key, int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += key;
  return keys;
}

TEST(ColorKeys, TheSelectionWrapsAtBothEnds) {
  struct MoveCase {
    std::string keys;
    int selected;
  };
  const MoveCase cases[] = {
      {"<Up>", 11},
      {"<Up><Up>", 10},
      {"<Down>", 2},
      {Repeat("<Down>", 10), 11},
      {Repeat("<Down>", 11), 1},
      {Repeat("<Enter>", 11), 1},
      {Repeat("<Enter>", 10) + "<Down><Down>", 2},
  };
  for (const MoveCase& c : cases) {
    ColorTree tree;
    EXPECT_EQ(RunEditorScreen(tree, c.keys + "<F10>"), kF10Key) << c.keys;
    EXPECT_EQ(SelectedItem(), c.selected) << c.keys;
    EXPECT_EQ(EditorColors, DefaultColors()) << c.keys;
  }
}

TEST(ColorKeys, StepsWrapForBackgroundsAndForegrounds) {
  struct StepCase {
    std::string keys;
    int item;
    int value;
  };
  const StepCase cases[] = {
      {Repeat("<Right>", 6), 1, 7},
      {Repeat("<Right>", 7), 1, 0},  // a background from 7 to 0
      {"<Left>", 1, 0},
      {"<Left><Left>", 1, 7},        // and from 0 to 7
      {" ", 1, 2},
      {"++", 1, 3},
      {"-", 1, 0},
      {"<Down><Right>", 2, 0},       // a foreground from 15 to 0
      {"<Down><Left>", 2, 14},
      {Repeat("<Down>", 6) + "<Left>", 7, 15},  // and from 0 to 15
      {Repeat("<Down>", 3) + "<Right>", 4, 0},
      {Repeat("<Up>", 1) + "<Right><Right>", 11, 6},
  };
  for (const StepCase& c : cases) {
    ColorTree tree;
    RunEditorScreen(tree, c.keys + "<Esc>");
    ColorValues expected = DefaultColors();
    expected[c.item - 1] = static_cast<std::uint8_t>(c.value);
    EXPECT_EQ(EditorColors, expected) << c.keys;
    EXPECT_EQ(int(crt::CellAt(kMockFirstRow, 1).attr), int(MockAttr(kMockFirstRow, 1, expected))) << c.keys;
  }
}

TEST(ColorKeys, F5RestoresEveryDefaultAndKeepsTheSelection) {
  ColorTree tree;
  tree.Write("c/MORVA/MORVA.CFG", DosLines({"/C0402", "/C1106"}));
  RunEditorScreen(tree, "<Right><Down><Right><Down><Left><F5><Esc>");
  EXPECT_EQ(EditorColors, DefaultColors());
  EXPECT_EQ(SelectedItem(), 3);
  for (int row = kMockFirstRow; row <= kMockLastRow; ++row)
    for (int column = 1; column <= kMockColumns; ++column)
      ASSERT_EQ(int(crt::CellAt(row, column).attr), int(MockAttr(row, column, DefaultColors())))
          << "row " << row << " column " << column;
}

// Other keys are read and passed over: the screen and the colours stay as
// they were, and the loop goes on to the Esc. Ctrl-C and Ctrl-Break do not
// end the program. Letters with codes from 128 up (ú, ¿, ¼, ┤) would share
// their codes with F5, F10, the up and the down arrow if they were taken as
// key codes.
TEST(ColorKeys, OtherKeysChangeNothing) {
  ColorTree plain;
  ASSERT_EQ(RunEditorScreen(plain, "<Right><Esc>"), kEscKey);
  std::vector<crt::Cell> before;
  for (int row = 1; row <= crt::kRows; ++row)
    for (int column = 1; column <= crt::kColumns; ++column) before.push_back(crt::CellAt(row, column));
  const ColorValues colors = EditorColors;

  const std::string ignored[] = {"<F1>", "<Home>", "<PgUp>", "<End>", "<Tab>", "<Bksp>", "a", "Z",
                                 "<Ctrl-C>", "<Break>", "<Alt-X>", "<F11>", "<Del>",
                                 "ú", "¿", "¼", "┤"};
  for (const std::string& key : ignored) {
    ColorTree tree;
    ASSERT_EQ(RunEditorScreen(tree, "<Right>" + key + "<Esc>"), kEscKey) << key;
    EXPECT_EQ(EditorColors, colors) << key;
    std::size_t index = 0;
    for (int row = 1; row <= crt::kRows; ++row) {
      for (int column = 1; column <= crt::kColumns; ++column, ++index) {
        const crt::Cell cell = crt::CellAt(row, column);
        ASSERT_TRUE(cell.ch == before[index].ch && cell.attr == before[index].attr)
            << key << ": row " << row << " column " << column;
      }
    }
  }
}

}  // namespace
