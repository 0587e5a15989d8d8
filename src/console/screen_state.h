// The one record behind the screen unit: the cell array, the cursor, the
// text attribute, the video mode and the unit's flags, with the damage that
// a backend has yet to show. Internal to the console.
#pragma once

#include <cstdint>
#include <functional>

#include "console/screen.h"

namespace crt {

// The columns of one row changed since the backend last showed it
// (0-based, inclusive); empty when first > last.
struct RowDamage {
  int first;
  int last;
  bool Empty() const { return first > last; }
};

struct ScreenState {
  Cell cells[kRows][kColumns];
  int cursorColumn;  // 1 to 80
  int cursorRow;     // 1 to 25
  int cursorStart;   // first scan line
  int cursorEnd;     // last scan line
  bool cursorHidden;
  std::uint8_t textAttr;
  int videoMode;
  bool checkBreak;
  bool checkSnow;
  RowDamage damage[kRows];
};

ScreenState& Screen();

// Everything back to the start values: blank cells in 07, cursor at 1,1 in
// the normal shape of the mode, attribute 07, checks on, every row damaged.
void ResetScreenState(int videoMode);

// The scan lines of the underline cursor of a mode.
int NormalCursorStart(int videoMode);
int NormalCursorEnd(int videoMode);

// Records that cells of a row (0-based) changed.
void MarkDamaged(int row, int firstColumn, int lastColumn);
void MarkAllDamaged();
void ClearDamage();

// The backend's hook, called after every change of the screen or the
// cursor, so that it can bring the terminal up to date while a program works
// without waiting for keys. Empty when no backend listens.
void SetScreenChangeListener(std::function<void()> listener);
void NotifyScreenChanged();

}  // namespace crt
