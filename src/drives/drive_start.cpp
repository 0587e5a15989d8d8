// The drive map from the environment.
#include "drives/drive_start.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <optional>

#include "drives/dosbox_conf.h"
#include "drives/drive_map.h"

namespace drives {
namespace {

struct StartState {
  std::vector<std::string> notices;  // drives of MORVA_DOSBOX_CONF left out, and lines that mount nothing
  std::vector<LeftOutDrive> leftOut;
  std::vector<std::string> refused;
  std::optional<int> configuredStartDrive;
  std::string source;                // which variable gave the drive map, for --drives
  int lockWaitSeconds = 0;
};

StartState state;

[[noreturn]] void Fail(const std::string& variable, const std::string& entry, const std::string& problem) {
  throw StartError(variable + ": " + problem + " in \"" + entry + "\"");
}

// MORVA_DRIVES: "C=/home/u/dos/c;A=/srv/disk,floppy1440". Every entry is
// checked before any drive is mapped, so that a bad entry maps nothing.
void MapDrivesFrom(const std::string& value) {
  struct Entry {
    char letter;
    std::string dir;
    std::optional<DriveKind> kind;
  };
  std::vector<Entry> entries;
  bool seen[26] = {};
  std::size_t start = 0;
  while (start <= value.size()) {
    std::size_t end = value.find(';', start);
    if (end == std::string::npos) end = value.size();
    const std::string text = value.substr(start, end - start);
    start = end + 1;
    if (text.find_first_not_of(' ') == std::string::npos) continue;

    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) Fail("MORVA_DRIVES", text, "no \"=\"");
    const std::string letterText = text.substr(0, equals);
    if (letterText.size() != 1 || !std::isalpha(static_cast<unsigned char>(letterText[0])))
      Fail("MORVA_DRIVES", text, "not a drive letter");
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letterText[0])));
    if (seen[letter - 'A']) Fail("MORVA_DRIVES", text, "drive " + std::string(1, letter) + " given twice");
    seen[letter - 'A'] = true;

    std::string dir = text.substr(equals + 1);
    std::optional<DriveKind> kind;
    const std::size_t comma = dir.rfind(',');
    if (comma != std::string::npos) {
      const std::string kindText = dir.substr(comma + 1);
      kind = KindNamed(kindText);
      if (!kind) Fail("MORVA_DRIVES", text, "unknown drive kind \"" + kindText + "\"");
      dir.resize(comma);
    }
    struct stat info {};
    if (dir.empty() || stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
      Fail("MORVA_DRIVES", text, "no directory \"" + dir + "\"");
    entries.push_back({letter, dir, kind});
    if (end == value.size()) break;
  }
  for (const auto& entry : entries) MapDrive(entry.letter, entry.dir, entry.kind, "MORVA_DRIVES");
}

// MORVA_DOSBOX_CONF: the drives that the emulator's configuration mounts,
// a diskette image's laid out as its tree. The letters that are no drive
// here and the lines that mount nothing are told before the screen starts;
// a run goes on without them as long as some drive remains.
void MapDrivesFromConf(const std::string& files, const std::string& startHostDir) {
  const ConfDrives conf = ReadDosboxConf(files, startHostDir);
  constexpr char kVariable[] = "MORVA_DOSBOX_CONF: ";
  for (const ConfDrive& drive : conf.drives) {
    if (drive.leftOut.empty()) continue;
    state.leftOut.push_back({drive.letter, drive.hostPath, drive.origin, drive.leftOut});
    state.notices.push_back(kVariable + drive.origin + ": " + drive.letter + ": (" + drive.hostPath +
                            ") is left out: " + drive.leftOut);
  }
  state.refused = conf.refused;
  for (const std::string& line : conf.refused) state.notices.push_back(kVariable + line);
  if (conf.drives.size() == state.leftOut.size())
    throw StartError("MORVA_DOSBOX_CONF: no drive that the programs can use is mounted in \"" + files + "\"");
  for (const ConfDrive& drive : conf.drives) {
    if (!drive.leftOut.empty()) continue;
    if (!drive.volume) {
      MapDrive(drive.letter, drive.hostPath, drive.kind, drive.origin);
      continue;
    }
    try {
      MapImageDrive(drive.letter, MakeImageDrive(*drive.volume, drive.hostPath), drive.origin);
    } catch (const StartError& error) {
      throw StartError(kVariable + drive.origin + ": " + drive.letter + ": " + error.what());
    }
  }
  if (conf.currentDrive && IsMapped(*conf.currentDrive - 'A')) state.configuredStartDrive = *conf.currentDrive - 'A';
}

// MORVA_LOCK_WAIT: how many seconds a program waits for another run's
// drives, 0 to 86400.
int ParseLockWait(const std::string& value) {
  const bool digits = !value.empty() && value.size() <= 5 && value.find_first_not_of("0123456789") == std::string::npos;
  if (!digits || std::stoi(value) > 86400) Fail("MORVA_LOCK_WAIT", value, "not a number of seconds from 0 to 86400");
  return std::stoi(value);
}

}  // namespace

void StartDrives(const std::string& startHostDir) {
  ForgetDrives();
  state = StartState{};
  if (const char* wait = std::getenv("MORVA_LOCK_WAIT")) state.lockWaitSeconds = ParseLockWait(wait);
  // MORVA_DRIVES is the user's word for this run, and wins over the
  // emulator's configuration.
  const char* drives = std::getenv("MORVA_DRIVES");
  const char* conf = std::getenv("MORVA_DOSBOX_CONF");
  if (drives) {
    state.source = "MORVA_DRIVES";
    if (conf) state.source += " (MORVA_DOSBOX_CONF is set too, and is not read: MORVA_DRIVES wins)";
    MapDrivesFrom(drives);
  } else if (conf) {
    state.source = std::string("MORVA_DOSBOX_CONF (") + conf + ")";
    MapDrivesFromConf(conf, startHostDir);
  } else {
    state.source = "the start directory (neither MORVA_DRIVES nor MORVA_DOSBOX_CONF is set)";
    MapDrive('C', startHostDir, std::nullopt, "the start directory");
  }
}

const std::vector<std::string>& StartNotices() { return state.notices; }

const std::vector<LeftOutDrive>& LeftOutDrives() { return state.leftOut; }

const std::vector<std::string>& RefusedMountLines() { return state.refused; }

std::optional<int> ConfiguredStartDrive() { return state.configuredStartDrive; }

std::string DriveMapSource() { return state.source; }

int LockWaitSeconds() { return state.lockWaitSeconds; }

}  // namespace drives
