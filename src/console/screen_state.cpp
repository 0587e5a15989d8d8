// The screen record, its reset and its damage bookkeeping.
#include "console/screen_state.h"

#include <utility>

namespace crt {

namespace {

// The one record that every screen call reads and writes through Screen(); changeListener is the
// backend's hook for NotifyScreenChanged.
ScreenState theScreen;
std::function<void()> changeListener;

}  // namespace

ScreenState& Screen() { return theScreen; }

int NormalCursorStart(int videoMode) { return videoMode == 7 ? 11 : 6; }
int NormalCursorEnd(int videoMode) { return videoMode == 7 ? 12 : 7; }

void ResetScreenState(int videoMode) {
  for (auto& row : theScreen.cells)
    for (auto& cell : row) cell = Cell{' ', 0x07};
  theScreen.cursorColumn = 1;
  theScreen.cursorRow = 1;
  theScreen.cursorStart = NormalCursorStart(videoMode);
  theScreen.cursorEnd = NormalCursorEnd(videoMode);
  theScreen.cursorHidden = false;
  theScreen.textAttr = 0x07;
  theScreen.videoMode = videoMode;
  theScreen.checkBreak = true;
  theScreen.checkSnow = true;
  // Every row is marked damaged, so the backend repaints the whole screen after a reset.
  MarkAllDamaged();
}

// Damage only widens: 10..12 plus 5..6 gives 5..12, so the unchanged columns in between are
// redrawn too; row is 0-based and not checked.
void MarkDamaged(int row, int firstColumn, int lastColumn) {
  RowDamage& damage = theScreen.damage[row];
  if (damage.Empty()) {
    damage = RowDamage{firstColumn, lastColumn};
    return;
  }
  if (firstColumn < damage.first) damage.first = firstColumn;
  if (lastColumn > damage.last) damage.last = lastColumn;
}

void MarkAllDamaged() {
  for (auto& damage : theScreen.damage) damage = RowDamage{0, kColumns - 1};
}

void ClearDamage() {
  // {1, 0} is the empty value, since first > last.
  for (auto& damage : theScreen.damage) damage = RowDamage{1, 0};
}

void SetScreenChangeListener(std::function<void()> listener) {
  changeListener = std::move(listener);
}

// With no listener set, as after StopScreen, a change is only recorded in the cells.
void NotifyScreenChanged() {
  if (changeListener) changeListener();
}

}  // namespace crt
