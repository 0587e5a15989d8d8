// Reading and writing the colour entries of MORVA.CFG.
#include "colorcfg/color_file.h"

#include "colorcfg/color_run.h"
#include "colorcfg/editor_colors.h"
#include "common/config_lines.h"
#include "common/number_text.h"
#include "common/numbered_name.h"
#include "common/paths.h"
#include "common/text.h"
#include "dos/io_result.h"
#include "dos/text_file.h"

namespace {

constexpr const char* kBackupExtension = "CFO";
constexpr const char* kNumberedStem = "MORVA.";

// A two-character field of a colour entry, taken by position. A leading "0"
// is dropped, so that "05" reads as "5". A field cut short by the end of the
// line keeps what there is: a lone "0" reads as 0 and an empty field is not
// a number.
std::string FieldText(const std::string& line, std::size_t start) {
  const std::string field = start < line.size() ? line.substr(start, 2) : "";
  if (field.size() == 2 && field[0] == '0') return field.substr(1);
  return field;
}

void ReadDisplaySwitch(const std::string& line) {
  if (line.size() != 3) return;
  if (line[2] == 'M') ColorRun.ForceMono = true;
  if (line[2] == 'C') ColorRun.ForceColor = true;
  if (line[2] == 'V') ColorRun.ForceEgaVga = true;
}

void ReadColorEntry(const std::string& line) {
  std::int32_t item = 0;
  if (!ValLongInt(FieldText(line, 2), item) || item < 1 || item > kColorItemCount) return;
  SetColorItem(item, FieldText(line, 4));
}

// Takes the result of the step just made: true, with its code kept, when it
// failed.
bool StepFailed() {
  const int code = dos::IoResult();
  if (code == 0) return false;
  ColorRun.LastIoError = static_cast<std::uint16_t>(code);
  return true;
}

std::string TwoDigits(int number) {
  return std::string(1, static_cast<char>('0' + number / 10)) + static_cast<char>('0' + number % 10);
}

}  // namespace

void ReadColorConfigLine(const std::string& wholeLine) {
  const std::string line = UpperString(wholeLine);
  if (line.find("/D") != std::string::npos) ReadDisplaySwitch(line);
  else if (line.find("/C") != std::string::npos) ReadColorEntry(line);
}

void LoadEditorColors() {
  RestoreDefaultColors();
  ColorRun.ForceMono = ColorRun.ForceColor = ColorRun.ForceEgaVga = false;
  dos::TextFile file;
  file.Assign(ColorRun.ConfigPath);
  file.Reset();
  if (dos::IoResult() != 0) return;
  while (!file.Eof()) ReadColorConfigLine(file.ReadLn());
  file.Close();
  // A file that cannot be read to its end keeps what was read from it.
  dos::IoResult();
}

std::string ColorLine(int item) { return "/C" + TwoDigits(item) + TwoDigits(ItemColor(item)); }

bool SaveEditorColors() {
  ColorRun.LastIoError = 0;
  const std::string& configPath = ColorRun.ConfigPath;
  const std::string backupPath = WithExtension(configPath, kBackupExtension);
  // Files still open when a step fails are closed, and a new file that is
  // not complete is discarded, when these go out of scope.
  dos::TextFile renamed, oldFile, newFile;

  // A MORVA.CFO here was left by a write that did not finish; it is kept
  // under a number.
  if (FileExists(backupPath)) {
    renamed.Assign(backupPath);
    renamed.Rename(WithBackslash(ColorRun.EditorDir) + FirstFreeNumberedName(ColorRun.EditorDir, kNumberedStem));
    if (StepFailed()) return false;
  }

  if (FileExists(configPath)) {
    // The current file keeps its name beside MORVA.CFO until the new one is
    // complete, so a save that fails leaves it as it was.
    renamed.Assign(configPath);
    renamed.KeepAsBackup(backupPath);
    if (StepFailed()) return false;
    oldFile.Assign(backupPath);
    oldFile.Reset();
    if (StepFailed()) return false;
    newFile.Assign(configPath);
    newFile.Rewrite();
    if (StepFailed()) return false;
    CarryConfigLines(oldFile, newFile, CarriedLines::OtherLines);
    if (StepFailed()) return false;
    oldFile.Close();
    if (StepFailed()) return false;
    renamed.Assign(backupPath);
    renamed.Erase();
    // A MORVA.CFO that cannot be erased is numbered by the next save.
    dos::IoResult();
  } else {
    newFile.Assign(configPath);
    newFile.Rewrite();
    if (StepFailed()) return false;
  }

  for (int item = 1; item <= kColorItemCount; ++item) {
    newFile.WriteLn(ColorLine(item));
    if (StepFailed()) return false;
  }
  newFile.Flush();
  if (StepFailed()) return false;
  newFile.Close();
  return !StepFailed();
}
