// DOS file names: valid characters, the 8.3 cut, upper-casing and device
// names.
#include "dos/dos_names.h"

#include <cstring>

namespace dos::detail {
namespace {

// Characters that DOS refuses in a name; control characters and the blank
// are refused as well.
constexpr const char* kForbidden = "\"*+,/:;<=>?[\\]|";

// The character devices of DOS 5.
constexpr const char* kDevices[] = {"CON",  "PRN",  "AUX",  "NUL",  "CLOCK$", "LPT1",
                                    "LPT2", "LPT3", "COM1", "COM2", "COM3",   "COM4"};

bool IsNameCharacter(unsigned char c, bool allowWildcards) {
  if (c <= 0x20 || c == 0x7F) return false;
  if (allowWildcards && (c == '?' || c == '*')) return true;
  return std::strchr(kForbidden, c) == nullptr;
}

}  // namespace

std::string UpperName(const std::string& name) {
  std::string upper = name;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

std::string CutToDosName(const std::string& component, bool allowWildcards) {
  const std::size_t dot = component.find('.');
  const std::string base = component.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : component.substr(dot + 1);
  if (base.empty() || extension.find('.') != std::string::npos) return "";
  for (const unsigned char c : component)
    if (c != '.' && !IsNameCharacter(c, allowWildcards)) return "";
  std::string name = base.substr(0, 8);
  if (!extension.empty()) name.append(".").append(extension, 0, 3);
  return UpperName(name);
}

bool IsDeviceName(const std::string& name) {
  const std::string base = name.substr(0, name.find('.'));
  for (const char* device : kDevices)
    if (base == device) return true;
  return false;
}

bool IsDosName(const std::string& hostName) {
  if (hostName.empty() || hostName.size() > 12) return false;
  const std::string cut = CutToDosName(hostName);
  return !cut.empty() && cut == UpperName(hostName);
}

}  // namespace dos::detail
