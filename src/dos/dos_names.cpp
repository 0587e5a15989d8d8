// DOS file names: valid characters, the 8.3 cut, upper-casing and device
// names.
#include "dos/dos_names.h"

#include <array>
#include <string_view>

namespace dos::detail {
namespace {

// Characters that DOS refuses in a name; control characters and the blank
// are refused as well. Every name of every directory a search reads is
// checked, so the answer is looked up.
constexpr std::string_view kForbidden = "\"*+,/:;<=>?[\\]|";

constexpr std::array<bool, 256> kNameCharacters = [] {
  std::array<bool, 256> table{};
  for (int c = 0x21; c < 256; ++c)
    table[c] = c != 0x7F && kForbidden.find(static_cast<char>(c)) == std::string_view::npos;
  return table;
}();

// The character devices of DOS 5.
constexpr const char* kDevices[] = {"CON",  "PRN",  "AUX",  "NUL",  "CLOCK$", "LPT1",
                                    "LPT2", "LPT3", "COM1", "COM2", "COM3",   "COM4"};

bool IsNameCharacter(unsigned char c, bool allowWildcards) {
  if (allowWildcards && (c == '?' || c == '*')) return true;
  return kNameCharacters[c];
}

}  // namespace

std::string UpperName(const std::string& name) {
  std::string upper = name;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

std::string CutToDosName(const std::string& component, bool allowWildcards) {
  const std::string_view text = component;
  const std::size_t dot = text.find('.');
  const std::string_view base = text.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  if (base.empty() || extension.find('.') != std::string_view::npos) return "";
  for (const unsigned char c : text)
    if (c != '.' && !IsNameCharacter(c, allowWildcards)) return "";
  std::string name(base.substr(0, 8));
  if (!extension.empty()) name.append(".").append(extension.substr(0, 3));
  return UpperName(name);
}

bool IsDeviceName(const std::string& name) {
  const std::string base = name.substr(0, name.find('.'));
  for (const char* device : kDevices)
    if (base == device) return true;
  return false;
}

bool IsDosName(const std::string& hostName, std::string& dosName) {
  if (hostName.empty() || hostName.size() > 12) return false;
  dosName = CutToDosName(hostName);
  return !dosName.empty() && dosName == UpperName(hostName);
}

}  // namespace dos::detail
