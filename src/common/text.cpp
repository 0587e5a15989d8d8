// Padding, trimming, centring and upper-casing of DOS code page strings.
#include "common/text.h"

#include <array>

#include "dos/machine.h"

namespace {

// The built-in upper-case map of the codes 80 to A5 hex, for when DOS gives
// no country case map: seven letters get their own capital, every other
// accented letter the plain capital.
constexpr std::array<std::uint8_t, 38> CaseMapTable = {
    0x80, 0x9A, 0x45, 0x41, 0x8E, 0x41, 0x8F, 0x80,  // 80-87
    0x45, 0x45, 0x45, 0x49, 0x49, 0x49, 0x8E, 0x8F,  // 88-8F
    0x90, 0x92, 0x92, 0x4F, 0x99, 0x4F, 0x55, 0x55,  // 90-97
    0x59, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,  // 98-9F
    0x41, 0x49, 0x4F, 0x55, 0xA5, 0xA5,              // A0-A5
};

// The codes 128 to 255 upper-cased by CaseMapTable; codes above A5 hex stay.
std::array<std::uint8_t, 128> BuiltInUpperMap() {
  std::array<std::uint8_t, 128> map{};
  for (int code = 128; code < 256; ++code)
    map[code - 128] = code <= 0xA5 ? CaseMapTable[code - 128] : static_cast<std::uint8_t>(code);
  return map;
}

// The upper-case map in force for the codes 128 to 255.
std::array<std::uint8_t, 128> UpperHigh = BuiltInUpperMap();

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

}  // namespace

std::string PadRightWith(const std::string& s, char c, int n) {
  if (static_cast<int>(s.size()) >= n) return s;
  return s + std::string(static_cast<std::size_t>(n) - s.size(), c);
}

std::string PadRight(const std::string& s, int n) { return PadRightWith(s, ' ', n); }

std::string TrimLeft(const std::string& s) {
  std::size_t start = 0;
  while (start < s.size() && IsBlank(s[start])) ++start;
  return s.substr(start);
}

std::string TrimRight(const std::string& s) {
  std::size_t end = s.size();
  while (end > 0 && IsBlank(s[end - 1])) --end;
  return s.substr(0, end);
}

std::string TrimBoth(const std::string& s) { return TrimLeft(TrimRight(s)); }

std::string CenterWith(const std::string& s, char c, int width) {
  const int length = static_cast<int>(s.size());
  if (length >= width) return s;
  std::string centred(static_cast<std::size_t>(width), c);
  centred.replace(static_cast<std::size_t>((width - length) / 2), s.size(), s);
  return centred;
}

std::string CenterBlank(const std::string& s, int width) { return CenterWith(s, ' ', width); }

char UpperChar(char c) {
  const auto code = static_cast<unsigned char>(c);
  if (code >= 'a' && code <= 'z') return static_cast<char>(code - 'a' + 'A');
  if (code >= 128) return static_cast<char>(UpperHigh[code - 128]);
  return c;
}

std::string UpperString(const std::string& s) {
  std::string upper = s;
  for (char& c : upper) c = UpperChar(c);
  return upper;
}

void SetUpCaseMapping() {
  UpperHigh = BuiltInUpperMap();
  const dos::Version version = dos::DosVersion();
  std::array<std::uint8_t, 128> countryMap{};
  if (version.major >= 3 && dos::CountryCaseMap(countryMap)) UpperHigh = countryMap;
}
