// Reading and writing the switch lines of MORVA.CFG.
#include "config/switch_file.h"

#include <cstdint>

#include "common/config_lines.h"
#include "common/number_text.h"
#include "common/paths.h"
#include "common/text.h"
#include "dialogue/dialogue.h"
#include "dialogue/numbered_backup.h"
#include "dialogue/run_state.h"
#include "dos/io_result.h"

namespace {

// Only this many characters of a switch line are read, so an argument that runs past column 32 is
// cut off.
constexpr std::size_t kSwitchLineLength = 32;
// Codes passed to CheckIo after each step of reading; all write steps share kWriteCode.
constexpr int kReadPrepareCode = 5;
constexpr int kReadOpenCode = 7;
constexpr int kReadLineCode = 10;
constexpr int kReadCloseCode = 12;
constexpr int kWriteCode = 98;

// The number from the third character on, forced into its range; an
// unreadable number gives the fallback.
std::int16_t SwitchNumber(const std::string& line, std::int16_t fallback, std::int32_t minimum,
                          std::int32_t maximum) {
  std::int32_t value = 0;
  // Traced for /E, range 10 to 254: "/E300" gives 254, "/E5" gives 10, and "/Exy" cannot be read,
  // so it gives the fallback 78.
  if (!ValLongInt(line.substr(2), value)) return fallback;
  if (value < minimum) return static_cast<std::int16_t>(minimum);
  if (value > maximum) return static_cast<std::int16_t>(maximum);
  return static_cast<std::int16_t>(value);
}

// The /F line: the accelerator runs at the digit's speed (3 for any other
// character), a speed of 0 switches it off, and a capital P after a speed
// keeps that speed after the editor ends.
void ReadAcceleratorSwitch(const std::string& line, EditorSettingsRecord& settings) {
  // Any /F line first turns the accelerator and SafeguardOverride on; only a resulting speed of 0
  // turns both off again.
  settings.AcceleratorOff = false;
  settings.SafeguardOverride = true;
  // With nothing after "/F" the speed keeps whatever value it had, so the off test below uses that
  // earlier speed.
  if (line.size() >= 3) {
    const char speed = line[2];
    settings.AcceleratorSpeed = (speed >= '0' && speed <= '9') ? speed - '0' : 3;
  }
  if (settings.AcceleratorSpeed == 0) {
    settings.AcceleratorOff = true;
    settings.SafeguardOverride = false;
  }
  // The P is compared as written, so it must be a capital. "/F5P" gives speed 5, kept. "/FXP"
  // gives speed 3, kept. "/F0P" switches the accelerator off and is not kept.
  settings.SpeedPermanent =
      line.size() >= 4 && settings.AcceleratorSpeed != 0 && line[3] == 'P';
}

}  // namespace

void ReadSwitchLine(const std::string& wholeLine, EditorSettingsRecord& settings) {
  const std::string line = wholeLine.substr(0, kSwitchLineLength);
  if (line.size() < 2 || line[0] != '/') return;
  const bool hasArgument = line.size() >= 3;
  // The third character in upper case serves the one-letter options of O, A, M, Q and D; a missing
  // one becomes NUL, which matches none of them.
  const char option = hasArgument ? UpperChar(line[2]) : '\0';

  switch (UpperChar(line[1])) {
    case 'T': settings.CodeTranslation = false; break;
    case 'N': settings.MouseSupport = false; break;
    case 'W': settings.WordWrap = true; break;
    case 'X': settings.XSwitch = true; break;
    case 'I': settings.StartInInsert = true; break;
    case 'E':
      if (hasArgument) settings.WrapColumn = SwitchNumber(line, 78, 10, 254);
      break;
    case 'S':
      if (hasArgument) settings.TabSize = SwitchNumber(line, 8, 1, 20);
      break;
    case 'B':
      if (hasArgument) {
        // A cache of 0 turns the cache off; any other small size is raised
        // to the smallest cache the editor sets up.
        std::int16_t blocks = SwitchNumber(line, 511, -32768, 1023);
        // "/B0" keeps 0, "/B50" and "/B-5" both become 100, and "/B2000" is held to 1023 by
        // SwitchNumber.
        if (blocks != 0 && blocks < 100) blocks = 100;
        settings.SpellCache = blocks;
      }
      break;
    // The port is kept as written, up to five characters and not upper-cased; a bare "/P" leaves
    // it empty.
    case 'P': settings.PrinterPort = line.substr(2, 5); break;
    case 'O':
      // Any other letter leaves SortOrder as it was.
      if (option == 'R' || option == 'C' || option == 'P') settings.SortOrder = option;
      break;
    case 'F': ReadAcceleratorSwitch(line, settings); break;
    case 'A':
      if (option == 'O') settings.AutoIndent = false;
      break;
    case 'M':
      if (option == 'F') settings.SmartTabs = false;
      break;
    case 'Q':
      if (option == 'O') settings.Squeeze = false;
      break;
    case 'D':
      // Separate lines can set more than one of these; SwitchLines writes back only the first set
      // of Mono, Color and EGA/VGA, in that order.
      if (option == 'M') settings.ForceMono = true;
      if (option == 'C') settings.ForceColor = true;
      if (option == 'V') settings.ForceEgaVga = true;
      break;
    default: break;
  }
}

// A setting equal to the value ReadSwitchLine starts from is left out, such as tab size 8 or cache
// 511. /E and /P are always written. SortOrder 'C' writes nothing, and any letter other than P or
// C writes /OR.
std::vector<std::string> SwitchLines(const EditorSettingsRecord& settings,
                                     bool typematicCapable) {
  std::vector<std::string> lines;
  if (!settings.CodeTranslation) lines.push_back("/T");
  if (!settings.MouseSupport) lines.push_back("/N");
  if (settings.WordWrap) lines.push_back("/W");
  lines.push_back("/E" + std::to_string(settings.WrapColumn));
  if (settings.XSwitch) lines.push_back("/X");
  lines.push_back("/P" + settings.PrinterPort);
  if (settings.SortOrder == 'P') lines.push_back("/OP");
  else if (settings.SortOrder != 'C') lines.push_back("/OR");
  // /F0 is written only on a machine that can set the typematic rate.
  if (typematicCapable && settings.AcceleratorOff) lines.push_back("/F0");
  if (AcceleratorActive(settings, typematicCapable))
    lines.push_back("/F" + std::to_string(settings.AcceleratorSpeed) +
                    (settings.SpeedPermanent ? "P" : ""));
  if (!settings.AutoIndent) lines.push_back("/AO");
  if (!settings.SmartTabs) lines.push_back("/MF");
  if (!settings.Squeeze) lines.push_back("/QO");
  if (settings.TabSize != 8) lines.push_back("/S" + std::to_string(settings.TabSize));
  if (settings.StartInInsert) lines.push_back("/I");
  if (settings.ForceMono) lines.push_back("/DM");
  else if (settings.ForceColor) lines.push_back("/DC");
  else if (settings.ForceEgaVga) lines.push_back("/DV");
  if (settings.SpellCache != 511) lines.push_back("/B" + std::to_string(settings.SpellCache));
  return lines;
}

void ReadConfigFile() {
  const std::string path = WithBackslash(RunState.InstallDir) + "MORVA.CFG";
  // Without the file, EditorSettings keeps the values it had.
  if (!FileExists(path)) return;
  InText.Assign(path);
  CheckIo(kReadPrepareCode);
  InText.Reset();
  CheckIo(kReadOpenCode);
  while (!InText.Eof()) {
    const std::string line = InText.ReadLn();
    CheckIo(kReadLineCode);
    // Colour entries are skipped here; WriteConfigFile copies them unchanged.
    if (!line.empty() && !IsColourEntry(line)) ReadSwitchLine(line, EditorSettings);
  }
  InText.Close();
  CheckIo(kReadCloseCode);
}

void WriteConfigFile() {
  const std::string directory = RunState.InstallDir;
  // Checked before the two backup calls; it decides whether InText is read from and closed below.
  const bool fileExisted = FileExists(WithBackslash(directory) + kMorvaCfgFile.fileName);
  NumberOldBackup(directory, kMorvaCfgFile);
  BackupAndReopen(directory, kMorvaCfgFile);
  if (fileExisted) {
    // The colour entries belong to the colour configurator: the installer
    // neither reads them as switches nor drops them.
    CarryConfigLines(InText, OutText, CarriedLines::ColourEntries);
    CheckIo(kWriteCode);
    InText.Close();
    CheckIo(kWriteCode);
    // The backup is erased only after its colour entries are copied.
    RenameText.Assign(WithBackslash(directory) + kMorvaCfgFile.backupName);
    RenameText.Erase();
    dos::IoResult();  // a backup that cannot be erased is left for the next run to number
  }
  for (const std::string& line : SwitchLines(EditorSettings, RunState.TypematicCapable)) {
    OutText.WriteLn(line);
    CheckIo(kWriteCode);
  }
  // Flushed and closed with a check after each step, so a failure in either goes to CheckIo.
  OutText.Flush();
  CheckIo(kWriteCode);
  OutText.Close();
  CheckIo(kWriteCode);
}
