// The cell array: text output at the cursor, writes at a position, reads,
// cursor shapes and video modes.
#include <gtest/gtest.h>

#include "console/screen.h"
#include "console/screen_state.h"

namespace {

using namespace crt;

// Each test starts from ResetScreenState(3). The checks below rely on blank cells in attribute
// 0x07 and on no text or cursor left over from another test.
class ScreenOps : public ::testing::Test {
 protected:
  void SetUp() override { ResetScreenState(3); }
};

// GotoXY takes column then row. ReadChars takes count, row, column, and CellAt takes row, column.
// From column 78, abc fills columns 78 to 80 and de wraps to row 6, leaving the cursor at column
// 3.
TEST_F(ScreenOps, WritePastColumn80ContinuesOnTheNextRow) {
  SetTextAttr(0x1F);
  GotoXY(78, 5);
  Write("abcde");
  EXPECT_EQ(ReadChars(3, 5, 78), "abc");
  EXPECT_EQ(ReadChars(2, 6, 1), "de");
  EXPECT_EQ(CellAt(6, 2).attr, 0x1F);
  EXPECT_EQ(WhereX(), 3);
  EXPECT_EQ(WhereY(), 6);
}

TEST_F(ScreenOps, WritingTheBottomRightCellScrollsUpOneRow) {
  WriteAt(1, 1, "top", 0x07);
  WriteAt(2, 1, "second", 0x07);
  SetTextAttr(0x31);
  GotoXY(80, 25);
  // Writing at row 25, column 80 scrolls at once. The cursor lands at column 1 of the blank bottom
  // row, and the row holding top drops off.
  Write("X");
  // The X went up with its row; the new bottom row is blank in TextAttr.
  EXPECT_EQ(ReadChars(6, 1, 1), "second");
  EXPECT_EQ(CellAt(24, 80).ch, 'X');
  EXPECT_EQ(CellAt(25, 1).ch, ' ');
  EXPECT_EQ(CellAt(25, 1).attr, 0x31);
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 25);
  Write("Y");
  EXPECT_EQ(CellAt(25, 1).ch, 'Y');
  EXPECT_EQ(CellAt(24, 80).ch, 'X');
}

TEST_F(ScreenOps, LineEndsMoveAsOnATeletypeAndScrollAtTheBottom) {
  GotoXY(10, 24);
  WriteLn("one");
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 25);
  // The first WriteLn moved from row 24 to row 25 without scrolling. This one scrolls, which moves
  // one up to row 23.
  WriteLn("two");
  EXPECT_EQ(ReadChars(3, 23, 10), "one");
  EXPECT_EQ(ReadChars(3, 24, 1), "two");
  EXPECT_EQ(WhereY(), 25);
  // A carriage return goes back to column 1 without clearing, so c overwrites a and b stays.
  Write("ab\rc");
  EXPECT_EQ(ReadChars(2, 25, 1), "cb");
}

TEST_F(ScreenOps, ClearingUsesTheTextAttributeAndKeepsOrHomesTheCursor) {
  SetTextAttr(0x71);
  ClrScr();
  EXPECT_EQ(CellAt(25, 80).attr, 0x71);
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 1);
  WriteAt(3, 1, "keep this row", 0x07);
  GotoXY(6, 3);
  SetTextAttr(0x1B);
  // Clears from the cursor's column 6 to column 80 in the new attribute. Columns 1 to 5 and the
  // cursor position stay.
  ClrEol();
  EXPECT_EQ(ReadChars(6, 3, 1), "keep  ");
  EXPECT_EQ(CellAt(3, 5).attr, 0x07);
  EXPECT_EQ(CellAt(3, 80).attr, 0x1B);
  EXPECT_EQ(WhereX(), 6);
}

TEST_F(ScreenOps, PositionsOffTheScreenAreIgnored) {
  GotoXY(5, 6);
  // Column 0 or 81, row 0 or 26, and a negative column each fall outside the 80 by 25 grid.
  const int cases[][2] = {{0, 1}, {81, 1}, {1, 0}, {1, 26}, {-3, 4}};
  for (const auto& position : cases) {
    GotoXY(position[0], position[1]);
    EXPECT_EQ(WhereX(), 5) << position[0] << "," << position[1];
    EXPECT_EQ(WhereY(), 6) << position[0] << "," << position[1];
  }
  WriteAt(26, 1, "nowhere", 0x70);
  WriteAt(1, 81, "nowhere", 0x70);
  EXPECT_EQ(ReadChars(7, 1, 1), "       ");
}

TEST_F(ScreenOps, WriteAtLeavesTheCursorAndDropsWhatPassesTheLastCell) {
  GotoXY(7, 7);
  WriteAt(24, 79, "abcdef", 0x4F);
  EXPECT_EQ(ReadChars(2, 24, 79), "ab");
  EXPECT_EQ(ReadChars(4, 25, 1), "cdef");
  // The ! would pass row 25, column 80, so it is dropped rather than wrapped.
  WriteAt(25, 78, "xyz!", 0x4F);
  EXPECT_EQ(ReadChars(3, 25, 78), "xyz");
  EXPECT_EQ(CellAt(1, 1).ch, ' ');  // nothing wrapped round to the top
  EXPECT_EQ(WhereX(), 7);
  EXPECT_EQ(WhereY(), 7);
}

TEST_F(ScreenOps, TheMarkerSwitchesAttributesAndTakesNoColumn) {
  // Byte 0x01 swaps between the two attributes and takes no cell, so these 10 bytes fill 6
  // columns. 0x1B is an ordinary character.
  WriteAtSwitched(15, 1, "[\x01-\x01][\x01\x1B\x01]", 0x70, 0x74);
  EXPECT_EQ(ReadChars(6, 15, 1), "[-][\x1B]");
  const std::uint8_t expected[] = {0x70, 0x74, 0x70, 0x70, 0x74, 0x70};
  for (int column = 1; column <= 6; ++column)
    EXPECT_EQ(CellAt(15, column).attr, expected[column - 1]) << "column " << column;
  EXPECT_EQ(CellAt(15, 7).ch, ' ');
}

TEST_F(ScreenOps, CharactersOnlyAndAttributesOnlyKeepTheOtherHalf) {
  WriteAtSwitched(4, 10, "ab\x01" "cd", 0x1F, 0x4E);
  WriteCharsAt(4, 10, "WXYZ");
  EXPECT_EQ(ReadChars(4, 4, 10), "WXYZ");
  EXPECT_EQ(CellAt(4, 11).attr, 0x1F);
  EXPECT_EQ(CellAt(4, 12).attr, 0x4E);
  // The arguments are count, row, column. Of the 28 cells, 21 cover columns 60 to 80 of row 4 and
  // the other 7 cover columns 1 to 7 of row 5.
  SetAttributes(28, 4, 60, 0x70);
  EXPECT_EQ(CellAt(4, 59).attr, 0x07);
  EXPECT_EQ(CellAt(4, 80).attr, 0x70);
  EXPECT_EQ(CellAt(5, 7).attr, 0x70);  // 28 cells from column 60 reach the next row
  EXPECT_EQ(CellAt(5, 8).attr, 0x07);
  EXPECT_EQ(ReadChars(4, 4, 10), "WXYZ");
}

TEST_F(ScreenOps, ReadingARunGivesBackEveryByteWritten) {
  std::string all;
  for (int ch = 0; ch < 256; ++ch) all += static_cast<char>(ch);
  WriteAt(3, 1, all, 0x07);
  EXPECT_EQ(ReadChars(256, 3, 1), all);
  EXPECT_EQ(ReadChars(5, 25, 78), ReadChars(3, 25, 78));  // a read stops at the last cell
}

TEST_F(ScreenOps, CursorShapesAndTheirRestore) {
  GotoXY(12, 9);
  SetCursorSize(4, 7);
  const CursorState saved = SaveCursor();
  HideCursor();
  GotoXY(1, 1);
  EXPECT_TRUE(SaveCursor().hidden);
  // Brings back position, shape and visibility together.
  RestoreCursor(saved);
  const CursorState back = SaveCursor();
  EXPECT_EQ(back.column, 12);
  EXPECT_EQ(back.row, 9);
  EXPECT_EQ(back.startLine, 4);
  EXPECT_EQ(back.endLine, 7);
  EXPECT_FALSE(back.hidden);
  NormalCursor();
  EXPECT_EQ(SaveCursor().startLine, 6);
  SetCursorSize(0x20, 0);  // the start line's bit 5 turns the cursor off
  EXPECT_TRUE(SaveCursor().hidden);
}

TEST_F(ScreenOps, SettingAVideoModeClearsTheScreenAndSetsTheAdapter) {
  SetTextAttr(0x1F);
  WriteAt(10, 10, "old", 0x1F);
  GotoXY(30, 20);
  // Clears in 0x07 whatever TextAttr holds and homes the cursor.
  SetVideoMode(7);
  EXPECT_EQ(VideoMode(), 7);
  EXPECT_TRUE(MonochromeAdapter());
  EXPECT_EQ(CellAt(10, 10).ch, ' ');
  EXPECT_EQ(CellAt(10, 10).attr, 0x07);
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 1);
  EXPECT_EQ(SaveCursor().startLine, 11);  // the monochrome underline
  SetVideoMode(2);
  EXPECT_FALSE(MonochromeAdapter());
  SetVideoMode(5);  // not a text mode the unit knows
  EXPECT_EQ(VideoMode(), 2);
}

}  // namespace
