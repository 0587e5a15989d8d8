// Starting the DOS stand-in from the environment.
#include "dos/dos_start.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <optional>
#include <vector>

#include "dos/directory_reader.h"
#include "dos/directory_snapshot.h"
#include "dos/dos_path.h"
#include "dos/dos_path_of_host.h"
#include "dos/dos_state.h"
#include "dos/drive_services.h"
#include "dos/io_result.h"
#include "drives/drive_lock.h"
#include "drives/drive_map.h"
#include "host/root.h"

namespace dos {
namespace {

using detail::State;
using drives::StartError;

std::string Getenv(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

[[noreturn]] void Fail(const std::string& variable, const std::string& entry,
                       const std::string& problem) {
  throw StartError(variable + ": " + problem + " in \"" + entry + "\"");
}

bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

// MORVA_TODAY: "YYYY-MM-DD", within the years DOS can date (1980 to 2099),
// and optionally "THH:MM:SS", the time of day at which the clock stands.
Date ParseToday(const std::string& value, std::optional<int>& timeOfDay) {
  timeOfDay.reset();
  if ((value.size() != 10 && value.size() != 19) || value[4] != '-' || value[7] != '-' ||
      !AllDigits(value.substr(0, 4)) || !AllDigits(value.substr(5, 2)) || !AllDigits(value.substr(8, 2)))
    Fail("MORVA_TODAY", value, "not a date YYYY-MM-DD or YYYY-MM-DDTHH:MM:SS");
  if (value.size() == 19) {
    if (value[10] != 'T' || value[13] != ':' || value[16] != ':' || !AllDigits(value.substr(11, 2)) ||
        !AllDigits(value.substr(14, 2)) || !AllDigits(value.substr(17, 2)))
      Fail("MORVA_TODAY", value, "not a date YYYY-MM-DD or YYYY-MM-DDTHH:MM:SS");
    const int hours = std::stoi(value.substr(11, 2)), minutes = std::stoi(value.substr(14, 2)),
              seconds = std::stoi(value.substr(17, 2));
    if (hours > 23 || minutes > 59 || seconds > 59) Fail("MORVA_TODAY", value, "no such time of day");
    timeOfDay = hours * 3600 + minutes * 60 + seconds;
  }
  const Date date{std::stoi(value.substr(0, 4)), std::stoi(value.substr(5, 2)),
                  std::stoi(value.substr(8, 2))};
  if (date.year < 1980 || date.year > 2099 || date.month < 1 || date.month > 12 || date.day < 1 ||
      date.day > DaysInMonth(date.year, date.month))
    Fail("MORVA_TODAY", value, "no such date for DOS");
  return date;
}

bool HexByte(const std::string& text, std::uint8_t& byte) {
  if (text.empty() || text.size() > 2) return false;
  unsigned value = 0;
  for (const char c : text) {
    const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : (c >= 'A' && c <= 'F')                     ? c - 'A' + 10
                      : (c >= 'a' && c <= 'f')                     ? c - 'a' + 10
                                                                   : -1;
    if (digit < 0) return false;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  byte = static_cast<std::uint8_t>(value);
  return true;
}

// MORVA_BIOS: "FC,00,06/10/85": the model byte, the byte at F000:FFFF and the
// BIOS date mm/dd/yy.
void ParseBios(const std::string& value, std::array<std::uint8_t, 11>& tail) {
  const std::size_t first = value.find(',');
  const std::size_t second = first == std::string::npos ? first : value.find(',', first + 1);
  if (second == std::string::npos) Fail("MORVA_BIOS", value, "not model,submodel,mm/dd/yy");
  std::uint8_t model = 0, submodel = 0;
  if (!HexByte(value.substr(0, first), model) ||
      !HexByte(value.substr(first + 1, second - first - 1), submodel))
    Fail("MORVA_BIOS", value, "not two hexadecimal bytes");
  const std::string date = value.substr(second + 1);
  if (date.size() != 8 || date[2] != '/' || date[5] != '/' || !AllDigits(date.substr(0, 2)) ||
      !AllDigits(date.substr(3, 2)) || !AllDigits(date.substr(6, 2)))
    Fail("MORVA_BIOS", value, "no BIOS date mm/dd/yy");
  // The date must be one that a calendar has. The century is not written,
  // so February 29 is allowed in every year that 4 divides (2000 was one).
  const int month = std::stoi(date.substr(0, 2));
  const int day = std::stoi(date.substr(3, 2));
  const int year = std::stoi(date.substr(6, 2));
  static constexpr int kMonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > kMonthDays[month - 1] ||
      (month == 2 && day == 29 && year % 4 != 0))
    Fail("MORVA_BIOS", value, "a BIOS date mm/dd/yy that no calendar has");
  for (std::size_t i = 0; i < 8; ++i) tail[i] = static_cast<std::uint8_t>(date[i]);
  tail[8] = 0x00;
  tail[9] = model;
  tail[10] = submodel;
}

std::string ProgramHostPath(const std::string& given) {
  char resolved[PATH_MAX];
  // A bare name was found along the host's PATH; the kernel knows where.
  if (given.find('/') == std::string::npos) {
    const ssize_t length = readlink("/proc/self/exe", resolved, sizeof resolved - 1);
    if (length <= 0) return "";
    return std::string(resolved, static_cast<std::size_t>(length));
  }
  if (realpath(given.c_str(), resolved)) return resolved;
  // Only the directory matters to DOS; the program file itself may be gone.
  const std::size_t slash = given.rfind('/');
  const std::string directory = slash == 0 ? "/" : given.substr(0, slash);
  if (!realpath(directory.c_str(), resolved)) return "";
  return std::string(resolved) + given.substr(slash);
}

}  // namespace

void StartDos(const std::string& programHostPath) {
  drives::UnlockDrives();
  detail::ResetState();
  detail::ForgetAllSnapshots();
  detail::ResetDirectoryReads();
  IoResult();
  detail::ForgetHostFailure();
  auto& state = State();

  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) throw StartError("the start directory cannot be read");
  state.startHostDir = cwd;
  state.startDir = host::Fd(open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  // A variable that is set holds a setting: set but empty, it is refused
  // like any other value it cannot hold.
  const char* hostCalls = std::getenv("MORVA_HOST_CALLS");
  if (hostCalls && hostCalls != std::string("portable")) Fail("MORVA_HOST_CALLS", hostCalls, "not \"portable\"");
  host::SetPortableHostCalls(hostCalls != nullptr);
  if (const char* threads = std::getenv("MORVA_SEARCH_THREADS")) {
    const std::string searchThreads = threads;
    if (searchThreads.size() != 1 || searchThreads[0] < '1' || searchThreads[0] > '0' + kMostSearchThreads)
      Fail("MORVA_SEARCH_THREADS", searchThreads, "not a number from 1 to " + std::to_string(kMostSearchThreads));
    state.searchThreads = searchThreads[0] - '0';
  }

  drives::StartDrives(state.startHostDir);

  // A start directory on no drive starts the program where the emulator's
  // configuration leaves its shell ("A:" at the end of [autoexec]), where
  // the user of the emulator would start it; else it becomes a drive of its
  // own, A: when that is free, so that a program never starts on a drive
  // root that the user did not choose (and never writes a file there).
  std::string startDir = detail::DosPathOfHost(state.startHostDir);
  if (const std::optional<int> configured = drives::ConfiguredStartDrive(); startDir.empty() && configured)
    startDir = std::string(1, static_cast<char>('A' + *configured)) + ":\\";
  for (int number = 0; startDir.empty() && number < 26; ++number) {
    if (drives::IsMapped(number)) continue;
    const char letter = static_cast<char>('A' + number);
    drives::MapDrive(letter, state.startHostDir, std::nullopt, "the start directory");
    startDir = std::string(1, letter) + ":\\";
    // A new root changes which links lead where (host/root.h).
    detail::ForgetAllSnapshots();
  }
  if (!startDir.empty()) {
    state.currentDrive = startDir[0] - 'A';
    ChangeDirectory(startDir);
    IoResult();
    detail::DosPath path;
    host::Target target;
    if (detail::ParseDosPath(startDir, path) == 0 && detail::ResolveHost(path, target) == 0 && target.exists) {
      state.startDrive = path.drive;
      state.startRoute = target.route;
      if (!path.parts.empty()) state.startRoute.push_back(target.place.name);
      state.startDosDir = detail::DosForm(path);
    }
  } else {
    // The start directory is on no drive and every letter is taken: start
    // on the first mapped drive.
    for (int number = 0; number < 26; ++number)
      if (drives::IsMapped(number)) {
        state.currentDrive = number;
        break;
      }
  }

  if (const char* today = std::getenv("MORVA_TODAY")) state.today = ParseToday(today, state.timeOfDay);
  if (const char* bios = std::getenv("MORVA_BIOS")) ParseBios(bios, state.biosTail);
  state.pathVariable = Getenv("MORVA_PATH").substr(0, 255);
  state.programHostPath = ProgramHostPath(programHostPath);
}

}  // namespace dos
