// The host path of the running program.
#include "program/program_path.h"

#include <filesystem>
#include <system_error>

// A name with a slash is taken as a path, made absolute against the working directory and
// normalized.
std::string ProgramHostPath(const char* argv0) {
  std::error_code error;
  const std::string given = argv0 ? argv0 : "";
  if (given.find('/') != std::string::npos) {
    const auto absolute = std::filesystem::absolute(given, error);
    if (!error) return absolute.lexically_normal().string();
  }
  // Otherwise, or when that fails, the executable comes from /proc/self/exe; if that link cannot
  // be read, argv0 is returned as given.
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? given : self.string();
}
