// MORVA.CFG, the editor's start-up switch file: reading its switch lines
// into the settings record and writing them back after the questionnaire,
// with the colour entries of the colour configurator carried over.
#pragma once

#include <string>
#include <vector>

#include "dialogue/editor_settings.h"

// Applies one line of MORVA.CFG to the settings: a line that starts with "/"
// names a switch by its second character (either case); only its first 32
// characters count. The caller has skipped empty lines and colour entries.
void ReadSwitchLine(const std::string& line, EditorSettingsRecord& settings);

// The switch lines that the settings give, in the order they are written.
std::vector<std::string> SwitchLines(const EditorSettingsRecord& settings,
                                     bool typematicCapable);

// Reads InstallDir's MORVA.CFG, when there is one, into EditorSettings.
void ReadConfigFile();

// Writes InstallDir's MORVA.CFG anew: its colour entries first, unchanged,
// then the switch lines of EditorSettings. An earlier MORVA.CFO goes to a
// numbered backup first.
void WriteConfigFile();
