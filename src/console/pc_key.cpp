// The PC's codes of keys with Alt, Ctrl and Shift: the Alt-letter keys in
// the order of the keyboard's rows, the modified function and cursor keys,
// and Alt with the other keys of the main block.
#include "console/pc_key.h"

#include <string_view>

namespace crt {

std::uint8_t AltLetterScan(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  static constexpr std::string_view kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static constexpr std::uint8_t kFirstScan[] = {16, 30, 44};
  for (int row = 0; row < 3; ++row) {
    const auto at = kRows[row].find(letter);
    if (at != std::string_view::npos) return static_cast<std::uint8_t>(kFirstScan[row] + at);
  }
  return 0;
}

namespace {

// The codes of a cursor or editing key with Ctrl and with Alt; with Shift it
// keeps its own.
struct CursorKeyCodes {
  std::uint8_t plain, ctrl, alt;
};
constexpr CursorKeyCodes kCursorKeys[] = {
    {scan::kHome, 119, 151}, {scan::kUp, 141, 152},  {scan::kPgUp, 132, 153}, {scan::kLeft, 115, 155},
    {scan::kRight, 116, 157}, {scan::kEnd, 117, 159}, {scan::kDown, 145, 160}, {scan::kPgDn, 118, 161},
    {scan::kIns, 146, 162},  {scan::kDel, 147, 163},
};

// Each function key's codes lie in blocks: F1 to F10 with Shift from 84,
// with Ctrl from 94, with Alt from 104; F11 and F12 with Shift from 135,
// with Ctrl from 137, with Alt from 139.
std::uint8_t FunctionKeyCode(std::uint8_t plain, int modifiers) {
  const bool low = plain >= scan::kF1 && plain < scan::kF1 + 10;
  const int index = low ? plain - scan::kF1 : plain - scan::kF11;
  const int shift = low ? 84 : 135, ctrl = low ? 94 : 137, alt = low ? 104 : 139;
  if (modifiers & modifier::kAlt) return static_cast<std::uint8_t>(alt + index);
  if (modifiers & modifier::kCtrl) return static_cast<std::uint8_t>(ctrl + index);
  if (modifiers & modifier::kShift) return static_cast<std::uint8_t>(shift + index);
  return plain;
}

}  // namespace

PcKey WithModifiers(PcKey key, int modifiers) {
  if (key.ch != 0 || modifiers == 0) return key;
  if ((key.scan >= scan::kF1 && key.scan < scan::kF1 + 10) || key.scan == scan::kF11 || key.scan == scan::kF12)
    return ExtendedKey(FunctionKeyCode(key.scan, modifiers));
  for (const CursorKeyCodes& codes : kCursorKeys) {
    if (codes.plain != key.scan) continue;
    if (modifiers & modifier::kAlt) return ExtendedKey(codes.alt);
    if (modifiers & modifier::kCtrl) return ExtendedKey(codes.ctrl);
    return key;
  }
  return key;
}

std::optional<PcKey> AltCharacterKey(char ch) {
  if (const std::uint8_t scanCode = AltLetterScan(ch)) return ExtendedKey(scanCode);
  if (ch >= '1' && ch <= '9') return ExtendedKey(static_cast<std::uint8_t>(scan::kAlt1 + ch - '1'));
  if (ch == '0') return ExtendedKey(scan::kAlt1 + 9);
  // Alt-Space gives the space itself, as the BIOS has it.
  if (ch == ' ') return CharKey(' ');
  struct AltCode {
    char ch;
    std::uint8_t scan;
  };
  static constexpr AltCode kOthers[] = {
      {27, 1},    {'\x7f', 14}, {8, 14},    {'\t', 165}, {'\r', 28},  {'-', 130}, {'_', 130},
      {'=', 131}, {'+', 131},   {'[', 26},  {'{', 26},   {']', 27},   {'}', 27},  {';', 39},
      {':', 39},  {'\'', 40},   {'"', 40},  {'`', 41},   {'~', 41},   {'\\', 43}, {'|', 43},
      {',', 51},  {'<', 51},    {'.', 52},  {'>', 52},   {'/', 53},   {'?', 53},
  };
  for (const AltCode& code : kOthers)
    if (code.ch == ch) return ExtendedKey(code.scan);
  return std::nullopt;
}

}  // namespace crt
