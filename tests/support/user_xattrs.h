// Whether the file system of a host path keeps user extended attributes,
// where DOS's hidden, system and archive marks live; tests of those marks
// skip themselves where it does not (tmpfs on older kernels).
#pragma once

#include <sys/xattr.h>

#include <filesystem>

inline bool SupportsUserXattrs(const std::filesystem::path& path) {
  return setxattr(path.c_str(), "user.morva-probe", "1", 1, 0) == 0 &&
         removexattr(path.c_str(), "user.morva-probe") == 0;
}
