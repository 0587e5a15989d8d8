// The pieces of DOS path names and 8.3 shortening.
#include "common/paths.h"

#include "dos/directory_search.h"

namespace {

bool IsDelimiter(char c) { return c == ':' || c == '\\'; }

// The 1-based position of the last delimiter, 0 when there is none.
std::size_t LastDelimiter(const std::string& path) {
  const std::size_t found = path.find_last_of(":\\");
  return found == std::string::npos ? 0 : found + 1;
}

}  // namespace

ExtensionDot FindExtensionDot(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return {false, 0};
  // At most 64 characters after the dot are examined. A backslash there means the dot belongs to a
  // directory, as in "C:\A.B\FILE", and found is false though position is still set.
  const std::string after = name.substr(dot + 1, 64);
  return {after.find('\\') == std::string::npos, static_cast<int>(dot + 1)};
}

std::string FileNamePart(const std::string& path) {
  return path.substr(LastDelimiter(path), 64);
}

std::string DirectoryPart(const std::string& path) {
  const std::size_t i = LastDelimiter(path);
  if (i == 0) return "";
  if (i == 1) return path.substr(0, 1);
  // "C:\DIR\FILE" gives "C:\DIR" without its backslash, while "C:\FILE" keeps "C:\" because the
  // root needs it. i == 1 is handled first, so path[i - 2] never reads before the start.
  if (path[i - 1] == '\\' && path[i - 2] != ':') return path.substr(0, i - 1);
  return path.substr(0, i);
}

std::string WithBackslash(const std::string& path) {
  // An empty path stays empty, and a bare drive such as "C:" gets no backslash.
  if (path.empty() || IsDelimiter(path.back())) return path;
  return path + "\\";
}

std::string WithExtension(const std::string& name, const std::string& extension) {
  const std::string cut = extension.substr(0, 4);
  const ExtensionDot dot = FindExtensionDot(name);
  if (dot.found) return name.substr(0, static_cast<std::size_t>(dot.position)) + cut;
  if (name.empty()) return "";
  return name + "." + cut;
}

std::string ShortFileName(const std::string& name) {
  const ExtensionDot dot = FindExtensionDot(name);
  if (!dot.found) return name.substr(0, 8);
  const std::size_t p = static_cast<std::size_t>(dot.position);
  // "LONGFILENAME.TEXT" has its dot at position 13, giving "LONGFILE" followed by ".TEX", the dot
  // and three characters.
  return name.substr(0, std::min<std::size_t>(p - 1, 8)) + name.substr(p - 1, 4);
}

std::string ShortPathName(const std::string& path) {
  std::string s = path;
  // Doubled backslashes go, scanning from the end; a pair at the very start
  // (a network name) and one right after a drive colon stay.
  for (std::size_t i = s.size(); i >= 3; --i) {
    if (s[i - 1] == '\\' && s[i - 2] == '\\' && s[i - 3] != ':') s.erase(i - 1, 1);
  }
  std::string result;
  // Each pass prepends the last delimiter and the shortened segment after it, then cuts s just
  // before that delimiter. "C:\LONGDIRNAME\FILE.TXT" becomes "C:\LONGDIRN\FILE.TXT", the final "C"
  // being shortened last.
  for (std::size_t i = LastDelimiter(s); i > 0; i = LastDelimiter(s)) {
    result = s.substr(i - 1, 1) + ShortFileName(s.substr(i, 64)) + result;
    s.resize(i - 1);
  }
  return ShortFileName(s) + result;
}

bool FileExists(const std::string& path) {
  std::uint8_t attr = 0;
  // A path ending in a delimiter, such as "C:\", gives false without asking DOS. A zero result
  // from the attribute call counts as present.
  return !FileNamePart(path).empty() && dos::GetFileAttributes(path, attr) == 0;
}
