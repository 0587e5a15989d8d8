// The configurator screen: the title bar on row 1, the mock-up of the
// editor's screen and the item list on rows 3 to 13, and the key help on
// row 15. Everything is written at fixed places without moving the cursor.
#pragma once

#include <cstdint>

// The item list's first row and column: item 1 on row 3 to item 11 on row
// 13, each label 28 columns wide from column 53.
constexpr int kFirstItemRow = 3;
constexpr int kLastItemRow = 13;
constexpr int kItemColumn = 53;
constexpr int kLabelWidth = 28;

constexpr std::uint8_t kLabelAttr = 0x07;
constexpr std::uint8_t kSelectedLabelAttr = 0x70;

// Title bar, mock-up, item list and key help.
void DrawConfiguratorScreen();

// The eleven labels in attribute 07 hex.
void DrawItemList();
