// The key decoder: control sequences, Alt-letters, UTF-8 and control bytes.
#include "console/key_decoder.h"

#include "console/cp437.h"

namespace crt {

namespace {

constexpr char kEsc = 0x1B;
constexpr std::size_t kLongestSequence = 32;

// The key of a CSI sequence ending in "~" (and rxvt's "^", "$" and "@" for
// the same keys with Ctrl and Shift), by its first number.
std::optional<PcKey> TildeKey(int number) {
  switch (number) {
    case 1: case 7: return ExtendedKey(scan::kHome);
    case 2: return ExtendedKey(scan::kIns);
    case 3: return ExtendedKey(scan::kDel);
    case 4: case 8: return ExtendedKey(scan::kEnd);
    case 5: return ExtendedKey(scan::kPgUp);
    case 6: return ExtendedKey(scan::kPgDn);
    case 11: case 12: case 13: case 14: case 15:
      return ExtendedKey(static_cast<std::uint8_t>(scan::kF1 + number - 11));
    case 17: case 18: case 19: case 20: case 21:
      return ExtendedKey(static_cast<std::uint8_t>(scan::kF1 + 5 + number - 17));
    case 23: return ExtendedKey(scan::kF11);
    case 24: return ExtendedKey(scan::kF12);
    default: return std::nullopt;
  }
}

// The key of a sequence's final letter, shared by CSI and SS3 forms (the
// terminals send either depending on their cursor-key mode); modifiers in
// the parameters are not told apart, as the programs only use plain keys.
std::optional<PcKey> LetterKey(char final) {
  switch (final) {
    case 'A': case 'a': return ExtendedKey(scan::kUp);
    case 'B': case 'b': return ExtendedKey(scan::kDown);
    case 'C': case 'c': return ExtendedKey(scan::kRight);
    case 'D': case 'd': return ExtendedKey(scan::kLeft);
    case 'H': return ExtendedKey(scan::kHome);
    case 'F': return ExtendedKey(scan::kEnd);
    case 'P': case 'Q': case 'R': case 'S':
      return ExtendedKey(static_cast<std::uint8_t>(scan::kF1 + final - 'P'));
    default: return std::nullopt;
  }
}

// ESC [ ...: parameters, then a final byte.
DecodedKey DecodeCsi(std::string_view bytes, bool moreMayFollow) {
  std::size_t pos = 2;
  // The Linux console's F1 to F5: ESC [ [ A to E.
  if (pos < bytes.size() && bytes[pos] == '[') {
    if (pos + 1 >= bytes.size()) return {moreMayFollow ? 0u : 3u, std::nullopt};
    const char final = bytes[pos + 1];
    if (final >= 'A' && final <= 'E')
      return {pos + 2, ExtendedKey(static_cast<std::uint8_t>(scan::kF1 + final - 'A'))};
    return {pos + 2, std::nullopt};
  }
  int firstNumber = -1;
  int number = -1;
  // Replies to queries carry a private marker; no key does.
  bool reply = false;
  while (pos < bytes.size() && pos < kLongestSequence) {
    const char b = bytes[pos];
    if (b >= '0' && b <= '9') {
      number = (number < 0 ? 0 : number * 10) + (b - '0');
      if (number > 9999) number = 9999;
    } else if (b == ';' || b == ':') {
      if (firstNumber < 0) firstNumber = number < 0 ? 0 : number;
      number = -1;
    } else if (b >= 0x3C && b <= 0x3F) {
      reply = true;
    } else if (b >= 0x20 && b <= 0x2F && b != '$') {
      // Intermediates: part of a sequence we skip.
    } else if (b == '$' || (b >= 0x40 && b <= 0x7E)) {
      if (firstNumber < 0) firstNumber = number;
      const std::size_t used = pos + 1;
      if (reply) return {used, std::nullopt};
      if (b == '~' || b == '^' || b == '$' || b == '@') {
        if (firstNumber >= 0) return {used, TildeKey(firstNumber)};
        return {used, std::nullopt};
      }
      if (b == 'Z') return {used, ExtendedKey(scan::kShiftTab)};
      return {used, LetterKey(b)};
    } else {
      // Not a sequence at all: drop the introducer and read on.
      return {2, std::nullopt};
    }
    ++pos;
  }
  if (pos >= kLongestSequence) return {pos, std::nullopt};
  return {moreMayFollow ? 0u : bytes.size(), std::nullopt};
}

// ESC O x: the application-mode cursor keys, F1 to F4 and the keypad.
std::optional<PcKey> Ss3Key(char final) {
  if (auto key = LetterKey(final)) return key;
  if (final >= 'p' && final <= 'y') return CharKey(static_cast<std::uint8_t>('0' + final - 'p'));
  switch (final) {
    case 'M': return CharKey(13);
    case 'j': return CharKey('*');
    case 'k': return CharKey('+');
    case 'l': return CharKey(',');
    case 'm': return CharKey('-');
    case 'n': return CharKey('.');
    case 'o': return CharKey('/');
    default: return std::nullopt;
  }
}

std::optional<PcKey> AltKey(char ch) {
  if (const std::uint8_t scanCode = AltLetterScan(ch)) return ExtendedKey(scanCode);
  if (ch >= '1' && ch <= '9') return ExtendedKey(static_cast<std::uint8_t>(scan::kAlt1 + ch - '1'));
  if (ch == '0') return ExtendedKey(scan::kAlt1 + 9);
  return std::nullopt;
}

DecodedKey DecodeEscape(std::string_view bytes, bool moreMayFollow) {
  if (bytes.size() == 1) {
    if (moreMayFollow) return {0, std::nullopt};
    return {1, CharKey(27)};
  }
  const char second = bytes[1];
  if (second == '[') {
    const DecodedKey csi = DecodeCsi(bytes, moreMayFollow);
    // "ESC [" alone after the delay: Esc, then "[" as typed.
    if (csi.consumed == 2 && bytes.size() == 2) return {1, CharKey(27)};
    return csi;
  }
  if (second == 'O') {
    std::size_t pos = 2;
    // Some terminals put modifiers between O and the final letter.
    while (pos < bytes.size() && ((bytes[pos] >= '0' && bytes[pos] <= '9') || bytes[pos] == ';')) ++pos;
    if (pos >= bytes.size()) {
      if (moreMayFollow) return {0, std::nullopt};
      return {2, AltKey('O')};
    }
    if (auto key = Ss3Key(bytes[pos])) return {pos + 1, key};
    // A capital letter, or modifiers, end a sequence of a key the PC has
    // not (the keypad's 5 sends ESC O E): it is dropped, not typed.
    if (pos > 2 || (bytes[pos] >= 'A' && bytes[pos] <= 'Z')) return {pos + 1, std::nullopt};
    // Alt-O typed before another key.
    return {2, AltKey('O')};
  }
  if (auto key = AltKey(second)) return {2, key};
  return {1, CharKey(27)};
}

}  // namespace

DecodedKey DecodeKey(std::string_view bytes, bool moreMayFollow, bool utf8) {
  const auto first = static_cast<std::uint8_t>(bytes[0]);
  if (first == kEsc) return DecodeEscape(bytes, moreMayFollow);
  if (first == 0x7F || first == 0x08) return {1, CharKey(8)};
  if (first >= 0x01 && first <= 0x1A) return {1, CharKey(first)};
  if (first == 0x00 || (first >= 0x1C && first <= 0x1F)) return {1, std::nullopt};
  if (first < 0x80) return {1, CharKey(first)};
  if (!utf8) return {1, std::nullopt};
  char32_t c;
  const int length = DecodeUtf8(bytes, 0, c);
  if (length < 0) {
    if (moreMayFollow) return {0, std::nullopt};
    return {bytes.size(), std::nullopt};
  }
  if (length == 0) return {1, std::nullopt};
  const int ch = UnicodeToCp437(c);
  if (ch < 0) return {static_cast<std::size_t>(length), std::nullopt};
  return {static_cast<std::size_t>(length), CharKey(static_cast<std::uint8_t>(ch))};
}

}  // namespace crt
