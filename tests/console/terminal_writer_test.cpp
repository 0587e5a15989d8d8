// The terminal writer and the attribute renderings: what reaches the
// terminal for a change of the cell array.
#include <gtest/gtest.h>

#include <string>

#include "console/attribute_render.h"
#include "console/screen.h"
#include "console/screen_state.h"
#include "console/terminal_writer.h"

namespace {

using namespace crt;

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A writer whose terminal already shows the screen record.
class Writer : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetScreenState(3);
    std::string first;
    writer.Update(first);
  }
  std::string Update() {
    std::string bytes;
    writer.Update(bytes);
    return bytes;
  }
  TerminalWriter writer{16, true};
};

TEST_F(Writer, AnUnchangedScreenSendsNothing) {
  EXPECT_EQ(Update(), "");
  // Writing the same characters again is no change either.
  WriteAt(1, 1, "  ", 0x07);
  EXPECT_EQ(Update(), "");
}

TEST_F(Writer, OneChangedCellSendsOnePositionOneAttributeAndOneCharacter) {
  HideCursor();
  Update();
  WriteAt(12, 34, "x", 0x1F);
  EXPECT_EQ(Update(), "\x1b[12;34H\x1b[0;97;44mx");
  // The same attribute again needs no colour change.
  WriteAt(12, 36, "y", 0x1F);
  EXPECT_EQ(Update(), "\x1b[12;36H" "y");
}

TEST_F(Writer, AColourChangeOnlyWhereTheAttributeChanges) {
  HideCursor();
  Update();
  WriteAtSwitched(15, 1, "[\x01" "F5\x01]Restore", 0x70, 0x74);
  const std::string bytes = Update();
  EXPECT_EQ(Count(bytes, "\x1b[0;"), 3) << bytes;
  EXPECT_EQ(Count(bytes, "H"), 1) << bytes;  // one cursor position for the run
}

TEST_F(Writer, TheCursorFollowsWithItsShape) {
  GotoXY(10, 5);
  EXPECT_EQ(Update(), "\x1b[5;10H");
  SetCursorSize(4, 7);
  EXPECT_EQ(Update(), "\x1b[2 q");
  HideCursor();
  EXPECT_EQ(Update(), "\x1b[?25l");
}

TEST_F(Writer, CodePage437IsShownAsUnicodeOrAsciiLookAlikes) {
  HideCursor();
  Update();
  WriteAt(2, 1, "\xDA\xC4\x1A", 0x07);
  EXPECT_EQ(Update(), "\x1b[2;1H\xe2\x94\x8c\xe2\x94\x80\xe2\x86\x92");
  TerminalWriter ascii(16, false);
  std::string all;
  ascii.Update(all);
  EXPECT_NE(all.find("+->"), std::string::npos);
}

TEST_F(Writer, ANewVideoModeRedrawsInItsRendering) {
  WriteAt(1, 1, "a", 0x07);
  Update();
  SetVideoMode(7);
  WriteAt(1, 1, "a", 0x70);
  const std::string bytes = Update();
  EXPECT_NE(bytes.find("\x1b[0;7ma"), std::string::npos);
  EXPECT_EQ(Count(bytes, "a"), 1);
}

TEST(AttributeRender, ColourAndMonochromeRenderings) {
  struct Case {
    std::uint8_t attr;
    AttributeStyle style;
    const char* sgr;
  };
  const Case cases[] = {
      {0x1F, AttributeStyle::Colour16, "\x1b[0;97;44m"},  // PC blue is ANSI 4
      {0x74, AttributeStyle::Colour16, "\x1b[0;31;47m"},  // PC red is ANSI 1
      {0x31, AttributeStyle::Colour16, "\x1b[0;34;46m"},
      {0x1B, AttributeStyle::Colour8, "\x1b[0;1;36;44m"},  // bright as bold
      {0x8E, AttributeStyle::Colour16, "\x1b[0;93;40;5m"},
      {0x07, AttributeStyle::Monochrome, "\x1b[0m"},
      {0x0F, AttributeStyle::Monochrome, "\x1b[0;1m"},
      {0x01, AttributeStyle::Monochrome, "\x1b[0;4m"},
      {0x09, AttributeStyle::Monochrome, "\x1b[0;1;4m"},
      {0x70, AttributeStyle::Monochrome, "\x1b[0;7m"},
      {0x71, AttributeStyle::Monochrome, "\x1b[0;7m"},
  };
  for (const auto& c : cases) EXPECT_EQ(AttributeSgr(c.attr, c.style), c.sgr) << std::hex << int(c.attr);
  EXPECT_EQ(StyleFor(3, 256), AttributeStyle::Colour16);
  EXPECT_EQ(StyleFor(1, 8), AttributeStyle::Colour8);
  EXPECT_EQ(StyleFor(2, 256), AttributeStyle::Monochrome);
  EXPECT_EQ(StyleFor(7, 256), AttributeStyle::Monochrome);
  EXPECT_EQ(StyleFor(3, 0), AttributeStyle::Monochrome);
}

}  // namespace

// A terminal one row short shows 24 rows from the view's first: the screen
// is drawn anew for a new view, each screen row on the terminal row below
// the view's top, and the rows outside it are never sent.
TEST_F(Writer, AViewOf24RowsPutsItsFirstRowAtTheTop) {
  HideCursor();
  WriteAt(1, 1, "title", 0x07);
  WriteAt(24, 1, "row24", 0x07);
  WriteAt(25, 1, "row25", 0x07);
  Update();
  writer.SetView(2, 24);
  const std::string shifted = Update();
  EXPECT_EQ(shifted.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u) << shifted;
  EXPECT_EQ(shifted.find("title"), std::string::npos) << shifted;
  EXPECT_NE(shifted.find("\x1b[23;1H" "row24"), std::string::npos) << shifted;
  EXPECT_NE(shifted.find("\x1b[24;1H" "row25"), std::string::npos) << shifted;
  // Within the view, changes go where the view puts them.
  WriteAt(12, 34, "x", 0x07);
  EXPECT_EQ(Update(), "\x1b[11;34Hx");
  writer.SetView(1, 24);
  const std::string back = Update();
  EXPECT_NE(back.find("title"), std::string::npos) << back;
  EXPECT_EQ(back.find("row25"), std::string::npos) << back;
  EXPECT_EQ(Update(), "");
}
