// The colour items, their defaults and the storing of new values.
#include "colorcfg/editor_colors.h"

#include "common/number_text.h"

ColorValues EditorColors{};

namespace {

struct ColorItem {
  std::string label;
  bool background;
  std::uint8_t defaultValue;
};

// With the defaults the editor's border and menus are white on blue, its
// text blue on light grey, the light bar cyan and marked text on red.
const std::array<ColorItem, kColorItemCount> kColorItems = {{
    {"Border/Menu background      ", true, 1},
    {"Border/Menu/Marked text     ", false, 15},
    {"Frame/Index/Attr.prompt text", false, 7},
    {"Editor/Prompt background    ", true, 7},
    {"Editor normal text          ", false, 1},
    {"Attributes/Prompt highlights", false, 4},
    {"Prompt and message text     ", false, 0},
    {"Cursor light bar background ", true, 3},
    {"Selected Menu highlights    ", false, 9},
    {"Normal Menu highlights      ", false, 11},
    {"Marked text background      ", true, 4},
}};

// The candidate into the item's range: a negative one gives the maximum and
// one above the maximum 0, so that stepping wraps both ways.
void StoreCandidate(int item, std::int32_t candidate) {
  const int maximum = ItemMaximum(item);
  std::uint8_t value;
  if (candidate < 0) value = static_cast<std::uint8_t>(maximum);
  else if (candidate > maximum) value = 0;
  else value = static_cast<std::uint8_t>(candidate);
  EditorColors[item - 1] = value;
}

}  // namespace

std::uint8_t ItemColor(int item) { return EditorColors[item - 1]; }
const std::string& ItemLabel(int item) { return kColorItems[item - 1].label; }
int ItemMaximum(int item) { return kColorItems[item - 1].background ? 7 : 15; }
std::uint8_t ItemDefault(int item) { return kColorItems[item - 1].defaultValue; }

void SetColorItem(int item, const std::string& valueText) {
  std::int32_t candidate = 0;
  if (!ValLongInt(valueText, candidate)) {
    EditorColors[item - 1] = ItemDefault(item);
    return;
  }
  StoreCandidate(item, candidate);
}

void SetColorItem(int item, int step) {
  StoreCandidate(item, static_cast<std::int32_t>(ItemColor(item)) + step);
}

void RestoreDefaultColors() {
  for (int item = 1; item <= kColorItemCount; ++item) EditorColors[item - 1] = ItemDefault(item);
}
