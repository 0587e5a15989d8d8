// One key as the PC keyboard BIOS gives it: a character code, or 0 and the
// scan code of an extended key. Internal to the console.
#pragma once

#include <cstdint>
#include <optional>

namespace crt {

struct PcKey {
  std::uint8_t ch;    // 0 for an extended key
  std::uint8_t scan;  // the scan code of an extended key; 0 otherwise

  bool operator==(const PcKey&) const = default;
};

// Scan codes of the extended keys that the terminal and key scripts give.
namespace scan {
constexpr std::uint8_t kShiftTab = 15;
constexpr std::uint8_t kF1 = 59;  // F1 to F10 are 59 to 68
constexpr std::uint8_t kHome = 71;
constexpr std::uint8_t kUp = 72;
constexpr std::uint8_t kPgUp = 73;
constexpr std::uint8_t kLeft = 75;
constexpr std::uint8_t kRight = 77;
constexpr std::uint8_t kEnd = 79;
constexpr std::uint8_t kDown = 80;
constexpr std::uint8_t kPgDn = 81;
constexpr std::uint8_t kIns = 82;
constexpr std::uint8_t kDel = 83;
constexpr std::uint8_t kAlt1 = 120;  // Alt-1 to Alt-9 are 120 to 128, Alt-0 129
constexpr std::uint8_t kF11 = 133;
constexpr std::uint8_t kF12 = 134;
}  // namespace scan

inline PcKey CharKey(std::uint8_t ch) { return PcKey{ch, 0}; }
inline PcKey ExtendedKey(std::uint8_t scanCode) { return PcKey{0, scanCode}; }

// The scan code of Alt with a letter (A to Z, either case); 0 for others.
std::uint8_t AltLetterScan(char letter);

// Shift, Alt and Ctrl held with a key, as bits; xterm counts them the same.
namespace modifier {
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;
}  // namespace modifier

// An extended key (F1 to F12, the arrows, Home, End, PgUp, PgDn, Ins, Del)
// with modifiers held: the PC's own code for it, Alt before Ctrl before
// Shift as the BIOS tests them. Shift leaves the arrows and the editing keys
// as they are, as on the PC; other keys stay as they are.
PcKey WithModifiers(PcKey key, int modifiers);

// Alt with the key that sends the character ch (a letter, a digit, Enter,
// Backspace, Tab, Esc, Space or a punctuation key of the US layout): the
// PC's key; nullopt for a character whose Alt key the PC has not.
std::optional<PcKey> AltCharacterKey(char ch);

}  // namespace crt
