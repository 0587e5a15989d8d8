// The key decoder: control sequences with their modifiers, Alt with a key,
// UTF-8 and control bytes.
#include "console/key_decoder.h"

#include <algorithm>

#include "console/cp437.h"

namespace crt {

namespace {

constexpr char kEsc = 0x1B;
constexpr std::size_t kLongestSequence = 32;

// Fn (1 to 10) with Shift.
PcKey ShiftedFunctionKey(int n) {
  return WithModifiers(ExtendedKey(static_cast<std::uint8_t>(scan::kF1 + n - 1)), modifier::kShift);
}

// The key of a CSI sequence ending in "~" (and rxvt's "^", "$" and "@" for
// the same keys with Ctrl and Shift), by its first number. 25 to 34 are
// F3 to F10 with Shift on rxvt and the Linux console, whose Shift-F1 and
// Shift-F2 send F11 and F12.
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
    case 25: case 26: return ShiftedFunctionKey(3 + number - 25);
    case 28: case 29: return ShiftedFunctionKey(5 + number - 28);
    case 31: case 32: case 33: case 34: return ShiftedFunctionKey(7 + number - 31);
    default: return std::nullopt;
  }
}

// The key of a sequence's final letter, shared by CSI and SS3 forms (the
// terminals send either depending on their cursor-key mode). rxvt's
// lower-case arrows are the arrows with Shift after CSI and with Ctrl after
// SS3; the caller adds the Ctrl.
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

// xterm's modifier parameter: 1 plus the bits of Shift (1), Alt (2), Ctrl
// (4) and Meta (8), which the PC knows as Alt.
int XtermModifiers(int parameter) {
  if (parameter < 2) return 0;
  int bits = parameter - 1;
  if (bits & 8) bits |= modifier::kAlt;
  return bits & (modifier::kShift | modifier::kAlt | modifier::kCtrl);
}

// rxvt tells Ctrl and Shift by the final byte of its "~" sequences.
int RxvtModifiers(char final) {
  switch (final) {
    case '^': return modifier::kCtrl;
    case '$': return modifier::kShift;
    case '@': return modifier::kCtrl | modifier::kShift;
    default: return 0;
  }
}

// A key that the terminal names by its character and its modifiers in one
// sequence (xterm's "ESC [ 27 ; m ; c ~" and the "ESC [ c ; m u" of newer
// terminals): Alt-Esc comes only this way, since two Escs typed quickly
// arrive as ESC ESC.
std::optional<PcKey> ModifiedCharacterKey(int code, int modifiers) {
  if (code <= 0 || code >= 0x80) return std::nullopt;
  const char ch = static_cast<char>(code);
  if (modifiers & modifier::kAlt) return AltCharacterKey(ch);
  if (ch == '\t' && (modifiers & modifier::kShift)) return ExtendedKey(scan::kShiftTab);
  if ((modifiers & modifier::kCtrl) && ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')))
    return CharKey(static_cast<std::uint8_t>(ch & 0x1F));
  return CharKey(static_cast<std::uint8_t>(ch));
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
  // The first three parameters: the key's number, xterm's modifiers and,
  // after 27, the character of a modified key.
  int parameters[3] = {-1, -1, -1};
  int count = 0;
  int number = -1;
  // Replies to queries carry a private marker; no key does.
  bool reply = false;
  while (pos < bytes.size() && pos < kLongestSequence) {
    const char b = bytes[pos];
    if (b >= '0' && b <= '9') {
      number = (number < 0 ? 0 : number * 10) + (b - '0');
      if (number > 9999) number = 9999;
    } else if (b == ';' || b == ':') {
      if (count < 3) parameters[count] = number < 0 ? 0 : number;
      ++count;
      number = -1;
    } else if (b >= 0x3C && b <= 0x3F) {
      reply = true;
    } else if (b >= 0x20 && b <= 0x2F && b != '$') {
      // Intermediates: part of a sequence we skip.
    } else if (b == '$' || (b >= 0x40 && b <= 0x7E)) {
      if (count < 3) parameters[count] = number;
      const std::size_t used = pos + 1;
      if (reply) return {used, std::nullopt};
      const int modifiers = XtermModifiers(parameters[1]);
      if (b == '~' && parameters[0] == 27) return {used, ModifiedCharacterKey(parameters[2], modifiers)};
      if (b == 'u') return {used, ModifiedCharacterKey(parameters[0], modifiers)};
      if (b == '~' || b == '^' || b == '$' || b == '@') {
        if (parameters[0] < 0) return {used, std::nullopt};
        const std::optional<PcKey> key = TildeKey(parameters[0]);
        if (!key) return {used, std::nullopt};
        return {used, WithModifiers(*key, modifiers | RxvtModifiers(b))};
      }
      if (b == 'Z') return {used, ExtendedKey(scan::kShiftTab)};
      const std::optional<PcKey> key = LetterKey(b);
      if (!key) return {used, std::nullopt};
      return {used, WithModifiers(*key, modifiers)};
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
  if (final >= 'a' && final <= 'd') return WithModifiers(*LetterKey(final), modifier::kCtrl);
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

DecodedKey DecodeSs3(std::string_view bytes, bool moreMayFollow) {
  std::size_t pos = 2;
  // Some terminals put modifiers between O and the final letter, with or
  // without xterm's leading "1;": the last number counts.
  int number = -1;
  while (pos < bytes.size() && ((bytes[pos] >= '0' && bytes[pos] <= '9') || bytes[pos] == ';')) {
    if (bytes[pos] == ';') number = -1;
    else number = std::min((number < 0 ? 0 : number * 10) + (bytes[pos] - '0'), 9999);
    ++pos;
  }
  if (pos >= bytes.size()) {
    if (moreMayFollow) return {0, std::nullopt};
    return {2, AltCharacterKey('O')};
  }
  if (auto key = Ss3Key(bytes[pos])) return {pos + 1, WithModifiers(*key, XtermModifiers(number))};
  // A capital letter, or modifiers, end a sequence of a key the PC has
  // not (the keypad's 5 sends ESC O E): it is dropped, not typed.
  if (pos > 2 || (bytes[pos] >= 'A' && bytes[pos] <= 'Z')) return {pos + 1, std::nullopt};
  // Alt-O typed before another key.
  return {2, AltCharacterKey('O')};
}

// ESC and the byte after it, come together: the key of that byte with Alt,
// as xterm and the others send Alt (a lone Esc comes alone, after a pause).
DecodedKey DecodeEscape(std::string_view bytes, bool moreMayFollow, const KeyDialect& dialect) {
  // The terminal's own Shift-Tab goes before Alt with a key.
  const std::string_view backTab = dialect.backTab;
  if (!backTab.empty() && backTab[0] == kEsc) {
    if (bytes.substr(0, backTab.size()) == backTab) return {backTab.size(), ExtendedKey(scan::kShiftTab)};
    if (moreMayFollow && backTab.substr(0, bytes.size()) == bytes) return {0, std::nullopt};
  }
  if (bytes.size() == 1) {
    if (moreMayFollow) return {0, std::nullopt};
    return {1, CharKey(27)};
  }
  const char second = bytes[1];
  if (second == '[') {
    const DecodedKey csi = DecodeCsi(bytes, moreMayFollow);
    // "ESC [" alone after the delay, or before a byte that starts no
    // sequence, is Alt-[.
    if (csi.consumed == 2 && !csi.key) return {2, AltCharacterKey('[')};
    return csi;
  }
  if (second == 'O') return DecodeSs3(bytes, moreMayFollow);
  if (second == kEsc) {
    // ESC ESC may be the start of rxvt's Alt with a function or cursor key.
    if (bytes.size() == 2 && moreMayFollow) return {0, std::nullopt};
    if (bytes.size() > 2 && (bytes[2] == '[' || bytes[2] == 'O')) {
      // rxvt's Alt with a function or cursor key: ESC before its sequence.
      const DecodedKey rest = DecodeEscape(bytes.substr(1), moreMayFollow, dialect);
      if (rest.consumed == 0) return rest;
      if (rest.key && rest.key->ch == 0) return {rest.consumed + 1, WithModifiers(*rest.key, modifier::kAlt)};
      return {rest.consumed + 1, std::nullopt};
    }
    // Otherwise it is Esc pressed twice in quick succession: the first Esc
    // here, the second on its own. (Alt-Esc comes as one sequence.)
    return {1, CharKey(27)};
  }
  if (static_cast<std::uint8_t>(second) >= 0x80) {
    // Alt with a character beyond ASCII: the PC has no such key.
    const DecodedKey rest = DecodeKey(bytes.substr(1), moreMayFollow, dialect);
    if (rest.consumed == 0) return rest;
    return {rest.consumed + 1, std::nullopt};
  }
  return {2, AltCharacterKey(second)};
}

}  // namespace

DecodedKey DecodeKey(std::string_view bytes, bool moreMayFollow, const KeyDialect& dialect) {
  const auto first = static_cast<std::uint8_t>(bytes[0]);
  if (first == kEsc) return DecodeEscape(bytes, moreMayFollow, dialect);
  if (first == 0x7F || first == 0x08) return {1, CharKey(8)};
  if (first >= 0x01 && first <= 0x1A) return {1, CharKey(first)};
  if (first == 0x00 || (first >= 0x1C && first <= 0x1F)) return {1, std::nullopt};
  if (first < 0x80) return {1, CharKey(first)};
  if (!dialect.utf8) return {1, std::nullopt};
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
