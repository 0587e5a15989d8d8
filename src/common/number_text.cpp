// Number conversions of the programs' runtime.
#include "common/number_text.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Only the space character counts as a blank here, not tabs. The result is the index of the first
// other character, or the size when the text is all spaces.
std::size_t SkipBlanks(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  return i;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Example: "-$10" takes the sign, then base 16, and reads magnitude 16, so result is -16.
// "$FFFFFFFF" reads 4294967295 and becomes -1 through the unsigned cast. Decimal "2147483648"
// fails the range check, while "-2147483648" passes it.
bool ValLongInt(const std::string& text, std::int32_t& value) {
  std::size_t i = SkipBlanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  // Empty text, blanks alone, or a sign or "$" with nothing after it are refused here, so the loop
  // always sees at least one character.
  if (i == text.size()) return false;
  // Accumulate in 64 bits so that one past the type's range is still seen.
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    int digit;
    if (IsDigit(c)) {
      digit = c - '0';
    } else if (base == 16 && std::isxdigit(c)) {
      digit = std::toupper(c) - 'A' + 10;
    } else {
      return false;
    }
    magnitude = magnitude * base + digit;
    // The bound keeps the 64-bit sum from overflowing on long digit strings. Any magnitude above
    // it fails, whatever the sign.
    if (magnitude > 0x100000000LL) return false;
  }
  // Hexadecimal numbers may fill all 32 bits, as the runtime allows ($FFFFFFFF is -1).
  std::int64_t result = negative ? -magnitude : magnitude;
  if (base == 16 && !negative && magnitude <= 0xFFFFFFFFLL) {
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
    return true;
  }
  if (result < INT32_MIN || result > INT32_MAX) return false;
  value = static_cast<std::int32_t>(result);
  return true;
}

bool ValInteger(const std::string& text, std::int16_t& value) {
  std::int32_t wide;
  // The 32-bit rules apply first, so "$FFFF" (65535) fails the 16-bit range while "$FFFFFFFF" (-1)
  // is accepted.
  if (!ValLongInt(text, wide) || wide < INT16_MIN || wide > INT16_MAX) return false;
  value = static_cast<std::int16_t>(wide);
  return true;
}

bool ValReal(const std::string& text, double& value) {
  std::size_t i = SkipBlanks(text);
  const std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  int digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  // Digits before and after the point count together, so ".5" and "5." pass and "." alone fails.
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    int exponentDigits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  if (i != text.size()) return false;
  // The text was checked to its end above, so strtod reads all of it. An exponent that overflows,
  // as in "1E999", gives infinity and is refused.
  const double parsed = std::strtod(text.c_str() + start, nullptr);
  if (!std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

std::string RealText(double value, int decimals) {
  char buffer[64];
  // With 4 decimals, -0.00001 prints as "-0.0000", which the step below turns into "0.0000".
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string text = buffer;
  // A value that rounds to zero is written without a sign.
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}
