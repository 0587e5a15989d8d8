// The pieces of DOS path names, 8.3 shortening, and whether a path names
// something present. The delimiters are the colon and the backslash.
#pragma once

#include <string>

struct ExtensionDot {
  bool found;    // a dot whose following text holds no backslash
  int position;  // 1-based position of the last "." (0 when none)
};
ExtensionDot FindExtensionDot(const std::string& name);

std::string FileNamePart(const std::string& path);
std::string DirectoryPart(const std::string& path);
std::string WithBackslash(const std::string& path);
std::string WithExtension(const std::string& name, const std::string& extension);
std::string ShortFileName(const std::string& name);
std::string ShortPathName(const std::string& path);

// True when FileNamePart(path) is not empty and DOS can read the attributes
// of the entry the path names (directories, hidden and system files count).
bool FileExists(const std::string& path);
