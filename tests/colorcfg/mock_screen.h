// The mock-up of the editor's screen as the tests expect it, written down
// apart from the program's own tables: its text, and for every cell the
// role whose colour items it is drawn in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "colorcfg/editor_colors.h"

constexpr int kMockFirstRow = 3;
constexpr int kMockLastRow = 13;
constexpr int kMockColumns = 49;

// Rows 3 to 13, columns 1 to 49, as the terminal shows them in UTF-8.
inline const std::vector<std::string> kMockText = {
    " TEST.DWG    │0.12500│   ┌────Display────┐ eXit  ",
    " 1a▌Text text text       │ sort Order    │       ",
    " 2a▌Text text text       │ View position │       ",
    " 3a▌Text Marked          │ Zoom EGA/VGA  │       ",
    " 4a▌Text text text       ╘═══════════════╛       ",
    " 5a▌Cursor light bar on text.      Marked text   ",
    " 6a▌Attribute                                    ",
    " 7a▌Cursor light bar on attribute.               ",
    " 8a▌Text text text                               ",
    " Attribute tag and prompt                        ",
    " Prompts and messages            [Esc] exit menu ",
};

// One letter per cell: B border text, F frame, L menu letter, E editor
// text, P prompt text, H highlight, S selected menu letter, M margin, T
// light bar text, G light bar highlight, N light bar margin, K marked text.
inline const std::vector<std::string> kMockRoles = {
    "BBBBBBBBBBBBBFBBBBBBBFBBBFFFFFBBBBBBBFFFFFBBBBBBB",  // status line, menu title
    "FFFMEEEEEEEEEEEEEEEEEEEEEFEEEEEESEEEEEEEEFEEEEEEE",  // selected entry sort Order
    "FFFMEEEEEEEEEEEEEEEEEEEEEFBLBBBBBBBBBBBBBFEEEEEEE",  // View position
    "FFFMEEEEEKKKKKKEEEEEEEEEEFBLBBBBBBBBBBBBBFEEEEEEE",  // marked text, Zoom EGA/VGA
    "FFFMEEEEEEEEEEEEEEEEEEEEEFFFFFFFFFFFFFFFFFEEEEEEE",  // menu bottom
    "FFFNTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTKKKKKKKKKKKGGG",  // light bar on text
    "FFFMHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHH",  // attribute line
    "FFFNGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG",  // light bar on attribute
    "FFFMEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE",  // text line
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",  // attribute tag and prompt
    "PPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPHHHPPPPPPPPPPPP",  // prompt line
};

// The background and foreground items of each role.
struct MockRoleItems {
  char letter;
  int background;
  int foreground;
};
inline const MockRoleItems kMockRoleItems[] = {
    {'B', 1, 2},  {'F', 1, 3}, {'L', 1, 10}, {'E', 4, 5}, {'P', 4, 7}, {'H', 4, 6},
    {'S', 4, 9},  {'M', 4, 1}, {'T', 8, 5},  {'G', 8, 6}, {'N', 8, 1}, {'K', 11, 2},
};

inline MockRoleItems MockRoleAt(int row, int column) {
  const char letter = kMockRoles[row - kMockFirstRow][column - 1];
  for (const MockRoleItems& role : kMockRoleItems)
    if (role.letter == letter) return role;
  return {letter, 0, 0};
}

// The attribute a cell of the mock-up must have with the given colours.
inline std::uint8_t MockAttr(int row, int column, const ColorValues& colors) {
  const MockRoleItems role = MockRoleAt(row, column);
  return static_cast<std::uint8_t>(colors[role.background - 1] * 16 + colors[role.foreground - 1]);
}

// The colours of a configuration without colour entries.
inline ColorValues DefaultColors() {
  return ColorValues{1, 15, 7, 7, 1, 4, 0, 3, 9, 11, 4};
}
