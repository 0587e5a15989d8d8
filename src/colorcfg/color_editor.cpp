// The keys of the configurator screen and the loop that acts on them.
#include "colorcfg/color_editor.h"

#include "colorcfg/configurator_screen.h"
#include "colorcfg/editor_colors.h"
#include "colorcfg/mock_editor.h"
#include "console/keyboard.h"
#include "console/screen.h"

namespace {

// Turns raw keys into the configurator's key codes and runs the editing loop on them.
// ReadConfigKey folds characters and extended scan codes into one code space (F5's scan code 63
// becomes 163) and turns space, the arrows, "+" and "-" into kStepKey with a direction.
// RunColorEditor reads until Accepted passes a key, then steps the selected item, redraws the
// mock-up and moves the bar, until Esc or F10.
constexpr int kFirstFunctionScan = 59;   // F1
constexpr int kLastExtendedScan = 132;   // Ctrl-PgUp
constexpr int kExtendedKeyOffset = 100;
constexpr unsigned char kFirstNationalCharacter = 128;

bool Accepted(std::uint16_t keyCode) {
  switch (keyCode) {
    case kEnterKey:
    case kEscKey:
    case kF5Key:
    case kF10Key:
    case kUpKey:
    case kDownKey:
    case kStepKey:
      return true;
    default:
      return false;
  }
}

int StepOf(char stepDirection) {
  if (stepDirection == '+') return 1;
  if (stepDirection == '-') return -1;
  return 0;
}

}  // namespace

void ReadConfigKey(std::uint16_t& keyCode, char& stepDirection) {
  while (!crt::KeyPressed()) crt::Idle();
  const auto character = static_cast<unsigned char>(crt::ReadKey());
  if (character != 0) {
    // RunColorEditor sets keyCode to 0 before reading, so a character of 128 or above leaves it at
    // 0 and Accepted turns the key down.
    if (character < kFirstNationalCharacter) keyCode = character;
    stepDirection = static_cast<char>(character);
  } else {
    const auto scanCode = static_cast<unsigned char>(crt::ReadKey());
    if (scanCode >= kFirstFunctionScan && scanCode <= kLastExtendedScan)
      keyCode = static_cast<std::uint16_t>(scanCode + kExtendedKeyOffset);
    stepDirection = '\0';
  }
  if (stepDirection == ' ' || keyCode == kRightKey) stepDirection = '+';
  if (keyCode == kLeftKey) stepDirection = '-';
  if (stepDirection == '+' || stepDirection == '-') keyCode = kStepKey;
}

std::uint16_t RunColorEditor() {
  int selectedRow = kFirstItemRow;
  int previousRow = kFirstItemRow;
  std::uint16_t keyCode = 0;
  char stepDirection = '\0';
  while (keyCode != kEscKey && keyCode != kF10Key) {
    // Only the row just left goes back to the label attribute; the selected row is highlighted
    // again on every pass.
    if (selectedRow != previousRow) crt::SetAttributes(kLabelWidth, previousRow, kItemColumn, kLabelAttr);
    crt::SetAttributes(kLabelWidth, selectedRow, kItemColumn, kSelectedLabelAttr);

    keyCode = 0;
    do ReadConfigKey(keyCode, stepDirection);
    while (!Accepted(keyCode));

    if (keyCode == kF5Key) RestoreDefaultColors();
    previousRow = selectedRow;
    // The item stepped is on the row selected before the move below. A key that is not a step key
    // gives direction 0 and leaves the value as it is.
    SetColorItem(selectedRow - kFirstItemRow + 1, StepOf(stepDirection));
    DrawMockEditor();
    if (keyCode == kUpKey) selectedRow = selectedRow == kFirstItemRow ? kLastItemRow : selectedRow - 1;
    if (keyCode == kEnterKey || keyCode == kDownKey)
      selectedRow = selectedRow == kLastItemRow ? kFirstItemRow : selectedRow + 1;
  }
  return keyCode;
}
