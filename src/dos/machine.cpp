// What the machine reports besides drives and files.
#include "dos/machine.h"

#include <ctime>

#include "dos/dos_state.h"
#include "dos/dos_path_of_host.h"

namespace dos {

// The date set in the state when there is one, else the host's local date; struct tm counts years
// from 1900 and months from 0, hence the additions.
Date Today() {
  const auto& state = detail::State();
  if (state.today) return *state.today;
  const std::time_t now = std::time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::optional<std::time_t> WrittenTime() {
  const auto& state = detail::State();
  if (!state.today) return std::nullopt;
  const std::time_t now = std::time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  // timeOfDay holds seconds since midnight, so 45296 gives 12:34:56; without it the host clock's
  // time of day stays.
  if (state.timeOfDay) {
    local.tm_hour = *state.timeOfDay / 3600;
    local.tm_min = *state.timeOfDay / 60 % 60;
    local.tm_sec = *state.timeOfDay % 60;
  }
  local.tm_year = state.today->year - 1900;
  local.tm_mon = state.today->month - 1;
  local.tm_mday = state.today->day;
  // -1 lets mktime decide whether daylight saving applies on that date.
  local.tm_isdst = -1;
  return std::mktime(&local);
}

Version DosVersion() { return {5, 0}; }

bool CountryCaseMap(std::array<std::uint8_t, 128>&) { return false; }

std::string PathVariable() { return detail::State().pathVariable; }

std::string ProgramPath() {
  const std::string& host = detail::State().programHostPath;
  if (host.empty()) return "";
  const std::size_t slash = host.rfind('/');
  // A slash at index 0 means the program lies in the host's root, so "/" is kept rather than an
  // empty directory.
  const std::string directory = detail::DosPathOfHost(host.substr(0, slash == 0 ? 1 : slash));
  if (directory.empty()) return "";
  std::string name = detail::DosNameOfHostName(host.substr(slash + 1));
  if (name.empty()) return "";
  // No second backslash when the directory's form already ends in one.
  return directory + (directory.back() == '\\' ? "" : "\\") + name;
}

std::uint8_t BiosRomByte(std::uint16_t offset) {
  // Offsets below FFF5 read as 0; FFF5 maps to biosTail[0].
  if (offset < 0xFFF5) return 0;
  return detail::State().biosTail[offset - 0xFFF5];
}

}  // namespace dos
