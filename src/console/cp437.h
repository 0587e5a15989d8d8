// Code page 437 and the terminal's character sets: the fixed table from the
// 256 PC characters to Unicode, their ASCII look-alikes for terminals that
// cannot show Unicode, and the UTF-8 coding that both directions need.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace crt {

// The Unicode character that shows a PC character (NUL shows as a blank).
char32_t Cp437ToUnicode(std::uint8_t ch);

// The PC character shown as c, or -1 when code page 437 has none.
int UnicodeToCp437(char32_t c);

// The UTF-8 bytes that show a PC character.
std::string Cp437ToUtf8(std::uint8_t ch);

// The UTF-8 bytes of a text of PC characters.
std::string Cp437TextToUtf8(const std::string& text);

// An ASCII character that looks like the PC character: box drawing as + - |
// =, arrows as < > ^ v, blocks as #, accented letters without their accents.
char Cp437ToAscii(std::uint8_t ch);

// Appends how a terminal shows the PC character: in UTF-8, or as its ASCII
// look-alike where the terminal cannot show Unicode.
void AppendGlyph(std::string& out, std::uint8_t ch, bool utf8);

// Appends c in UTF-8.
void AppendUtf8(std::string& out, char32_t c);

// Decodes one UTF-8 character at bytes[pos]. Gives its length in bytes and
// the character; 0 when the bytes there are not valid UTF-8, and -1 when
// they are a valid but unfinished start.
int DecodeUtf8(std::string_view bytes, std::size_t pos, char32_t& c);

}  // namespace crt
