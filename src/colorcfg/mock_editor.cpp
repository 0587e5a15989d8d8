// The pieces of the mock-up, each at its column in its role, and the colour
// items behind each role.
#include "colorcfg/mock_editor.h"

#include <string>
#include <vector>

#include "colorcfg/editor_colors.h"
#include "common/text.h"
#include "console/screen.h"

namespace {

struct RoleItems {
  int background;
  int foreground;
};

// The items of each role, in the order of MockRole. The margins take the
// border's background as their foreground, so that the half block at
// column 4 carries the border half a column into the text.
const RoleItems kRoleItems[] = {
    {1, 2},   // border text
    {1, 3},   // frame
    {1, 10},  // menu letter
    {4, 5},   // editor text
    {4, 7},   // prompt text
    {4, 6},   // highlight
    {4, 9},   // selected menu letter
    {4, 1},   // margin
    {8, 5},   // light bar text
    {8, 6},   // light bar highlight
    {8, 1},   // light bar margin
    {11, 2},  // marked text
};

struct MockPiece {
  int row;
  int column;
  std::string text;
  MockRole role;
};

// Box characters of code page 437.
const std::string kVertical(1, '\xB3');
const std::string kHalfBlock(1, '\xDD');

std::string Times(int count, char ch) { return std::string(static_cast<std::size_t>(count), ch); }

// The editor's status line, its open "Display" menu with the selected entry
// "sort Order" and two normal entries, numbered text lines with marked text,
// the cursor light bar on a text line and on an attribute line, the
// attribute tag line and the prompt line. The pieces of a row cover
// columns 1 to 49. A piece that ends in fill is padded to its width rather
// than written as a literal plus a temporary string, on which g++ 12 warns
// falsely of overlapping copies (-Wrestrict) once it inlines the operator.
std::vector<MockPiece> MockPieces() {
  using enum MockRole;
  const std::string textLine = "Text text text       ";
  const std::string menuRight = Times(7, ' ');
  return {
      {3, 1, " TEST.DWG    ", BorderText},
      {3, 14, kVertical, Frame},
      {3, 15, "0.12500", BorderText},
      {3, 22, kVertical, Frame},
      {3, 23, "  ", BorderText},
      {3, 25, " ", BorderText},
      {3, 26, PadRightWith("\xDA", '\xC4', 5), Frame},
      {3, 31, "Display", BorderText},
      {3, 38, Times(4, '\xC4') + "\xBF", Frame},
      {3, 43, " eXit  ", BorderText},

      {4, 1, " 1a", Frame},
      {4, 4, kHalfBlock, Margin},
      {4, 5, textLine, EditorText},
      {4, 26, kVertical, Frame},
      {4, 27, " sort ", EditorText},
      {4, 33, "O", SelectedMenuLetter},
      {4, 34, "rder    ", EditorText},
      {4, 42, kVertical, Frame},
      {4, 43, menuRight, EditorText},

      {5, 1, " 2a", Frame},
      {5, 4, kHalfBlock, Margin},
      {5, 5, textLine, EditorText},
      {5, 26, kVertical, Frame},
      {5, 27, " ", BorderText},
      {5, 28, "V", MenuLetter},
      {5, 29, "iew position ", BorderText},
      {5, 42, kVertical, Frame},
      {5, 43, menuRight, EditorText},

      {6, 1, " 3a", Frame},
      {6, 4, kHalfBlock, Margin},
      {6, 5, "Text ", EditorText},
      {6, 10, "Marked", MarkedText},
      {6, 16, Times(10, ' '), EditorText},
      {6, 26, kVertical, Frame},
      {6, 27, " ", BorderText},
      {6, 28, "Z", MenuLetter},
      {6, 29, "oom EGA/VGA  ", BorderText},
      {6, 42, kVertical, Frame},
      {6, 43, menuRight, EditorText},

      {7, 1, " 4a", Frame},
      {7, 4, kHalfBlock, Margin},
      {7, 5, textLine, EditorText},
      {7, 26, PadRightWith("\xD4", '\xCD', 16) + "\xBE", Frame},
      {7, 43, menuRight, EditorText},

      {8, 1, " 5a", Frame},
      {8, 4, kHalfBlock, LightBarMargin},
      {8, 5, "Cursor light bar on text.      ", LightBarText},
      {8, 36, "Marked text", MarkedText},
      {8, 47, Times(3, ' '), LightBarHighlight},

      {9, 1, " 6a", Frame},
      {9, 4, kHalfBlock, Margin},
      {9, 5, PadRight("Attribute", 45), Highlight},

      {10, 1, " 7a", Frame},
      {10, 4, kHalfBlock, LightBarMargin},
      {10, 5, PadRight("Cursor light bar on attribute.", 45), LightBarHighlight},

      {11, 1, " 8a", Frame},
      {11, 4, kHalfBlock, Margin},
      {11, 5, PadRight("Text text text", 45), EditorText},

      {12, 1, PadRight(" Attribute tag and prompt", 49), Frame},

      {13, 1, " Prompts and messages            [", PromptText},
      {13, 35, "Esc", Highlight},
      {13, 38, "] exit menu ", PromptText},
  };
}

}  // namespace

std::uint8_t RoleAttribute(MockRole role) {
  const RoleItems& items = kRoleItems[static_cast<int>(role)];
  return static_cast<std::uint8_t>(ItemColor(items.background) * 16 + ItemColor(items.foreground));
}

void DrawMockEditor() {
  static const std::vector<MockPiece> pieces = MockPieces();
  for (const MockPiece& piece : pieces) crt::WriteAt(piece.row, piece.column, piece.text, RoleAttribute(piece.role));
}
