// The editing loop of the configurator screen: the keys, the selection bar
// on the item list and the colour steps of the selected item.
#pragma once

#include <cstdint>

// Key codes as ReadConfigKey gives them: a character's code, or an extended
// key's scan code + 100, or kStepKey for a key that steps the colour.
constexpr std::uint16_t kEnterKey = 13;
constexpr std::uint16_t kEscKey = 27;
constexpr std::uint16_t kF5Key = 163;
constexpr std::uint16_t kF10Key = 168;
constexpr std::uint16_t kUpKey = 172;
constexpr std::uint16_t kLeftKey = 175;
constexpr std::uint16_t kRightKey = 177;
constexpr std::uint16_t kDownKey = 180;
constexpr std::uint16_t kStepKey = 255;

// Waits for a key, idling while none is waiting. A character gives its code
// and is the step direction; an extended key with a scan code of 59 to 132
// gives the scan code + 100 and any other extended key leaves keyCode as it
// was, with the step direction 00 hex. Space and the right arrow step
// forwards ("+"), the left arrow backwards ("-"); a key that steps gives
// kStepKey. A character of code 128 or above leaves keyCode as it was too:
// its code would otherwise be taken for an extended key (ú for F5, ¿ for
// F10).
void ReadConfigKey(std::uint16_t& keyCode, char& stepDirection);

// The loop, on a screen that DrawConfiguratorScreen has drawn: moves the
// selection with the up and down arrows and Enter (wrapping at both ends),
// steps the selected colour, restores the defaults with F5, and redraws the
// mock-up after every accepted key. Returns kF10Key (save) or kEscKey
// (abandon).
std::uint16_t RunColorEditor();
