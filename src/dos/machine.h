// What the machine tells the programs besides drives and files: today's
// date, the DOS version and country information, the PATH, the running
// program's path, and the BIOS ROM bytes.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "dos/date.h"

namespace dos {

Date Today();  // MORVA_TODAY=YYYY-MM-DD, else the host's date

// The host time that what is written now is dated with: with MORVA_TODAY,
// its date at its time of day, which stands still for the run, or at the
// host clock's time of day when it gives none; nullopt without it, when the
// host's own times stand.
std::optional<std::time_t> WrittenTime();

struct Version {
  int major;
  int minor;
};
Version DosVersion();  // 5.00

// The country-dependent upper-case map for codes 128 to 255 (DOS function
// 38 hex and its case-map routine). False when there is none, which is the
// case here, so callers use their built-in table.
bool CountryCaseMap(std::array<std::uint8_t, 128>& map);

// The DOS PATH (MORVA_PATH), at most 255 characters; empty when unset.
std::string PathVariable();

// The full DOS path of the running program, or empty when its host
// directory lies on no mapped drive.
std::string ProgramPath();

// The byte at F000:offset of the BIOS ROM (FFF5 to FFFC the date mm/dd/yy,
// FFFE the model, FFFF the submodel), from MORVA_BIOS.
std::uint8_t BiosRomByte(std::uint16_t offset);

}  // namespace dos
