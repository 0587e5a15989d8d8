// The configurator screen: its layout, the mock-up's text and the colour
// items behind every cell of it, and the item list's attributes.
#include <gtest/gtest.h>

#include "colorcfg/editor_colors.h"
#include "configurator_run.h"
#include "console/cp437.h"
#include "mock_screen.h"

namespace {

std::string RowUtf8(int row, int firstColumn, int count) {
  std::string text;
  for (int column = firstColumn; column < firstColumn + count; ++column)
    text += crt::Cp437ToUtf8(crt::CellAt(row, column).ch);
  return text;
}

// The mock-up's cells against the role map, with the given colours.
void ExpectMockUp(const ColorValues& colors, const std::string& context) {
  for (int row = kMockFirstRow; row <= kMockLastRow; ++row) {
    EXPECT_EQ(RowUtf8(row, 1, kMockColumns), kMockText[row - kMockFirstRow]) << context;
    for (int column = 1; column <= kMockColumns; ++column) {
      EXPECT_EQ(int(crt::CellAt(row, column).attr), int(MockAttr(row, column, colors)))
          << context << ": row " << row << " column " << column << " role "
          << MockRoleAt(row, column).letter;
    }
  }
}

// The labels in 07 and the selected one in 70, whatever the colours.
void ExpectItemList(int selectedItem, const std::string& context) {
  for (int item = 1; item <= kColorItemCount; ++item) {
    const int row = item + 2;
    EXPECT_EQ(crt::ReadChars(28, row, 53), ItemLabel(item)) << context;
    EXPECT_TRUE(CellsHaveAttr(row, 53, 80, item == selectedItem ? 0x70 : 0x07)) << context;
  }
}

TEST(ColorScreen, Layout) {
  ColorTree tree;
  EXPECT_EQ(RunEditorScreen(tree, "<Esc>"), kEscKey);
  EXPECT_EQ(RowUtf8(1, 1, 80),
            " MORVACFG v4.0   MORVA Color Configuration          For AutoCAD R9 to R12 on DOS");
  EXPECT_TRUE(CellsHaveAttr(1, 1, 80, 0x70));
  ExpectMockUp(DefaultColors(), "defaults");
  ExpectItemList(1, "defaults");
  EXPECT_EQ(ItemLabel(1), "Border/Menu background      ");
  EXPECT_EQ(ItemLabel(3), "Frame/Index/Attr.prompt text");
  EXPECT_EQ(ItemLabel(11), "Marked text background      ");

  // The key help: only the key names inside the brackets in 74.
  const std::string keyHelp =
      "[-][←]Color[→][+]  [↑]Move[↓]  [F5]Restore defaults  [F10]Save/Exit  [Esc]Abort ";
  EXPECT_EQ(RowUtf8(15, 1, 80), keyHelp);
  std::string marks;
  for (int column = 1; column <= 80; ++column) {
    const crt::Cell cell = crt::CellAt(15, column);
    ASSERT_TRUE(cell.attr == 0x70 || cell.attr == 0x74) << "column " << column;
    marks += cell.attr == 0x74 ? '#' : '.';
  }
  EXPECT_EQ(marks,
            ".#..#.......#..#....#......#....##....................###.............###.......");

  // Rows 2, 14 and 16 to 25 and the gap between mock-up and list stay as
  // the screen was cleared.
  for (int row : {2, 14, 16, 20, 25}) {
    EXPECT_EQ(RowUtf8(row, 1, 80), std::string(80, ' ')) << row;
    EXPECT_TRUE(CellsHaveAttr(row, 1, 80, 0x07));
  }
  for (int row = 3; row <= 13; ++row) {
    EXPECT_EQ(crt::ReadChars(3, row, 50), "   ") << row;
    EXPECT_TRUE(CellsHaveAttr(row, 50, 52, 0x07));
  }
}

// One step of each item changes exactly the cells of the roles drawn in that
// item, to the attribute the role map gives (every other cell keeps its
// default attribute); the list keeps its attributes.
TEST(ColorScreen, EachItemColoursItsRoles) {
  for (int item = 1; item <= kColorItemCount; ++item) {
    const std::string context = "item " + std::to_string(item);
    std::string keys;
    for (int down = 1; down < item; ++down) keys += "<Down>";
    ColorTree tree;
    RunEditorScreen(tree, keys + "<Right><Esc>");
    ColorValues colors = DefaultColors();
    colors[item - 1] = static_cast<std::uint8_t>((colors[item - 1] + 1) % (ItemMaximum(item) + 1));
    EXPECT_EQ(EditorColors, colors) << context;
    ExpectMockUp(colors, context);
    ExpectItemList(item, context);
  }
}

}  // namespace
