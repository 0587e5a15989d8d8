// The journal's spelling of bytes, times and routes.
#include "changes/journal_text.h"

namespace changes {

// Two lowercase digits per byte, high half first: the bytes 0x2f and 0x4d become "2f4d". Going
// through unsigned char keeps high bytes positive.
std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const unsigned char byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

// Both letter cases are accepted. On a bad digit, bytes may hold a partial result.
bool Unhex(const std::string& text, std::string& bytes) {
  auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (text.size() % 2 != 0) return false;
  bytes.clear();
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = digit(text[i]), low = digit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes += static_cast<char>(high * 16 + low);
  }
  return true;
}

std::string TimeText(const struct timespec& time) {
  return std::to_string(time.tv_sec) + " " + std::to_string(time.tv_nsec);
}

// The empty route becomes "/" (hex "2f"), and ["a","b"] becomes "/a/b".
std::string RouteField(const std::vector<std::string>& route) {
  std::string text = "/";
  for (std::size_t k = 0; k < route.size(); ++k) text += (k ? "/" : "") + route[k];
  return Hex(text);
}

// Names are split after the leading slash: "/" gives an empty route, and a trailing slash adds no
// name.
bool ReadRouteField(const std::string& field, std::vector<std::string>& route) {
  std::string text;
  if (!Unhex(field, text) || text.empty() || text[0] != '/') return false;
  route.clear();
  for (std::size_t start = 1; start < text.size();) {
    std::size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    route.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return true;
}

}  // namespace changes
