// The code page 437 tables and UTF-8 coding.
#include "console/cp437.h"

#include <array>

namespace crt {

namespace {

// Characters 00 to 1F as the PC's character generator draws them; NUL is
// shown as a blank because a cleared PC screen may hold it.
constexpr std::array<char16_t, 32> kLowGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

// Characters 80 to FF in order, indexed by the character minus 0x80.
constexpr std::array<char16_t, 128> kHighGlyphs = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Sixteen characters a line, from 00 to FF. The printable ASCII range is
// itself; 7F (a house) becomes a caret.
constexpr std::string_view kAsciiLookAlikes =
    " oov***.#o#mfdd*"
    "><|!PS_|^v><L-^v"
    " !\"#$%&'()*+,-./"
    "0123456789:;<=>?"
    "@ABCDEFGHIJKLMNO"
    "PQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmno"
    "pqrstuvwxyz{|}~^"
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--24!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFTOd8fen"
    "=+><()/~o..vn2# ";

// One entry per byte value, so Cp437ToAscii can index with any uint8_t without a bounds check.
static_assert(kAsciiLookAlikes.size() == 256);

}  // namespace

// 7F needs its own case because kLowGlyphs covers only 00 to 1F; 20 to 7E stand for themselves.
char32_t Cp437ToUnicode(std::uint8_t ch) {
  if (ch < 0x20) return kLowGlyphs[ch];
  if (ch == 0x7F) return 0x2302;
  if (ch < 0x80) return ch;
  return kHighGlyphs[ch - 0x80];
}

// The search starts at 1, so NUL, whose glyph is also a blank, is never returned; a space is
// caught by the ASCII test first. The first character that matches wins, and -1 means no CP437
// character shows c.
int UnicodeToCp437(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<int>(c);
  for (int ch = 1; ch < 256; ++ch)
    if (Cp437ToUnicode(static_cast<std::uint8_t>(ch)) == c) return ch;
  return -1;
}

// Every table entry is below 0x10000, so each CP437 byte becomes one to three UTF-8 bytes.
std::string Cp437ToUtf8(std::uint8_t ch) {
  std::string bytes;
  AppendUtf8(bytes, Cp437ToUnicode(ch));
  return bytes;
}

std::string Cp437TextToUtf8(const std::string& text) {
  std::string bytes;
  for (char ch : text) AppendUtf8(bytes, Cp437ToUnicode(static_cast<std::uint8_t>(ch)));
  return bytes;
}

char Cp437ToAscii(std::uint8_t ch) { return kAsciiLookAlikes[ch]; }

// utf8 chooses between the real glyph and a one-byte ASCII look-alike, for terminals that cannot
// show UTF-8.
void AppendGlyph(std::string& out, std::uint8_t ch, bool utf8) {
  if (utf8) AppendUtf8(out, Cp437ToUnicode(ch));
  else out += Cp437ToAscii(ch);
}

// The number of bytes follows the size of c. For example, 0xE9 is below 0x800, so it becomes
// 0xC0|3 and then 0x80|0x29, giving C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// pos must index a byte, because bytes[pos] is read unchecked. Returns the sequence length, 0 for
// bytes that are not a character, or -1 when the sequence runs past the end of bytes.
int DecodeUtf8(std::string_view bytes, std::size_t pos, char32_t& c) {
  const auto lead = static_cast<std::uint8_t>(bytes[pos]);
  int length;
  char32_t value;
  if (lead < 0x80) {
    c = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
  } else {
    // A continuation byte (80 to BF) or F8 to FF cannot start a character.
    return 0;
  }
  for (int i = 1; i < length; ++i) {
    if (pos + i >= bytes.size()) return -1;
    const auto next = static_cast<std::uint8_t>(bytes[pos + i]);
    if ((next & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits. For C3 A9: 3<<6 | 0x29 = 0xE9, which is at least 0x80,
    // so the call returns 2.
    value = (value << 6) | (next & 0x3F);
  }
  // Overlong forms and surrogates are not characters.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // kSmallest is indexed by length. For example, C0 80 decodes to 0, which is below 0x80, so it is
  // rejected.
  if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return 0;
  c = value;
  return length;
}

}  // namespace crt
