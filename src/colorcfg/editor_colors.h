// The eleven colours of the editor's screen that the colour configurator
// edits: what each item is, its range and default, and the one procedure
// through which every item gets a new value, from a line of MORVA.CFG or
// from a step in the editor.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int kColorItemCount = 11;

// The values of items 1 to 11, item 1 at index 0. A background (items 1, 4,
// 8 and 11) is 0 to 7, a foreground 0 to 15, so an attribute made of them
// never blinks.
using ColorValues = std::array<std::uint8_t, kColorItemCount>;
extern ColorValues EditorColors;

// The value of an item, 1 to 11.
std::uint8_t ItemColor(int item);

// The label of an item on the configurator screen, 28 characters.
const std::string& ItemLabel(int item);

// 7 for a background item, 15 for a foreground.
int ItemMaximum(int item);

std::uint8_t ItemDefault(int item);

// Reading: stores the number in text (a whole number as the runtime reads
// it) into the item, the default when the text is not a number, the maximum
// when it is negative and 0 when it is above the maximum. Nothing is drawn.
void SetColorItem(int item, const std::string& valueText);

// Editing: steps the item by +1, -1 or 0, wrapping from the maximum to 0 and
// from 0 to the maximum. Nothing is drawn: the values know nothing of the
// mock-up that shows them, and the editing loop redraws it.
void SetColorItem(int item, int step);

// Every item back to its default.
void RestoreDefaultColors();
