// Fuzz target: arbitrary bytes as the MORVA.CFG of the editor's directory,
// read and rewritten by the installer (on a machine whose typematic rate can
// be set, and on one where it cannot) and by the colour configurator.
// Besides the sanitizers it checks what the two programs promise the user
// and each other: the installer's file holds every colour entry of the old
// one, whole and in order, then the switch lines of the settings it read,
// and reads back to the same switch lines; the configurator's file holds
// every other non-empty line, whole and in order, then the eleven colour
// entries, and reads back to the same colours and display switches; the
// configurator keeps every line the installer reads; neither leaves a
// backup or a temporary file.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "colorcfg/color_file.h"
#include "colorcfg/color_run.h"
#include "colorcfg/editor_colors.h"
#include "common/text.h"
#include "config/settings_text.h"
#include "config/switch_file.h"
#include "dialogue/dialogue.h"
#include "dialogue/editor_settings.h"
#include "dialogue/run_state.h"
#include "dos/dos_start.h"
#include "fuzz_check.h"
#include "fuzz_drive.h"
#include "installer_step.h"
#include "text_lines.h"

namespace {

const std::string kConfigFile = "MORVA.CFG";
const std::string kConfigPath = "C:\\MORVA.CFG";

bool HasColourMark(const std::string& line) {
  return fuzz::ShortLine(line).find("/C") != std::string::npos;
}

// Starts every input on an empty drive holding only the file.
void PutFile(const std::string& bytes) {
  fuzz::EmptyDrive();
  fuzz::Drive().Write("c/" + kConfigFile, bytes);
  dos::StartDos("");
  SetUpCaseMapping();
}

EditorSettingsRecord InstallerReads() {
  ResetEditorSettings();
  RunState.InstallDir = "C:\\";
  fuzz::AsInstaller(ReadConfigFile);
  return EditorSettings;
}

// Between reading and writing the file the questionnaire runs. Of what it
// does, what the file shows is the accelerator: on a capable machine the
// safeguard override is dropped, and an accelerator that runs needs a speed
// of 1 to 3, which the user has to type when the file gave none.
EditorSettingsRecord AsAsked(EditorSettingsRecord settings, bool typematicCapable) {
  if (typematicCapable) settings.SafeguardOverride = false;
  if (AcceleratorActive(settings, typematicCapable) &&
      (settings.AcceleratorSpeed < 1 || settings.AcceleratorSpeed > 3))
    settings.AcceleratorSpeed = 2;
  return settings;
}

void CheckInstallerRewrite(const std::string& bytes, bool typematicCapable) {
  PutFile(bytes);
  ResetRunState();
  ResetDialogue();
  RunState.TypematicCapable = typematicCapable;
  const EditorSettingsRecord read = AsAsked(InstallerReads(), typematicCapable);
  EditorSettings = read;
  fuzz::AsInstaller(WriteConfigFile);
  const std::vector<std::string> written = SwitchLines(read, typematicCapable);

  std::vector<std::string> expected;
  for (const std::string& line : fuzz::TextLines(bytes))
    if (HasColourMark(line)) expected.push_back(line);
  expected.insert(expected.end(), written.begin(), written.end());
  fuzz::Require(fuzz::Drive().Read("c/" + kConfigFile) == DosLines(expected),
                "the installer's MORVA.CFG is its colour entries and switch lines");
  fuzz::Require(fuzz::DriveEntries("c") == std::set<std::string>{kConfigFile},
                "the installer leaves only MORVA.CFG");
  fuzz::Require(SwitchLines(InstallerReads(), typematicCapable) == written,
                "the installer's MORVA.CFG reads back to the switch lines it wrote");
}

struct ColourReading {
  ColorValues colours;
  bool mono, colour, egaVga;
  bool operator==(const ColourReading&) const = default;
};

ColourReading ConfiguratorReads() {
  ResetColorRun();
  ColorRun.EditorDir = "C:\\";
  ColorRun.ConfigPath = kConfigPath;
  LoadEditorColors();
  return {EditorColors, ColorRun.ForceMono, ColorRun.ForceColor, ColorRun.ForceEgaVga};
}

void CheckConfiguratorSave(const std::string& bytes) {
  PutFile(bytes);
  const ColourReading read = ConfiguratorReads();
  const std::string installerSettings = SettingsText(InstallerReads());
  fuzz::Require(SaveEditorColors(), "the configurator's save succeeds");

  std::vector<std::string> expected;
  for (const std::string& line : fuzz::TextLines(bytes))
    if (!line.empty() && !HasColourMark(line)) expected.push_back(line);
  for (int item = 1; item <= kColorItemCount; ++item) expected.push_back(ColorLine(item));
  fuzz::Require(fuzz::Drive().Read("c/" + kConfigFile) == DosLines(expected),
                "the configurator's MORVA.CFG is the other lines and the colour entries");
  fuzz::Require(fuzz::DriveEntries("c") == std::set<std::string>{kConfigFile},
                "the configurator leaves only MORVA.CFG");
  fuzz::Require(ConfiguratorReads() == read,
                "the configurator's MORVA.CFG reads back to the same colours and switches");
  fuzz::Require(SettingsText(InstallerReads()) == installerSettings,
                "the configurator keeps every line the installer reads");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  CheckInstallerRewrite(bytes, false);
  CheckInstallerRewrite(bytes, true);
  CheckConfiguratorSave(bytes);
  return 0;
}
