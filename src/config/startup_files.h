// The files written after MORVA.CFG: MORVA.LSP rewritten with the new
// settings, the AutoCAD script MORVA.SCR that the editor's COM port reset
// runs, and the batch file MORVA4.BAT through which AutoCAD can start the
// editor.
#pragma once

#include <string>
#include <vector>

// The two lines of MORVA.SCR: a plot command, then Ctrl-C to cancel it
// (with one blank before the answer when a plotter driver is configured).
std::vector<std::string> StartupScriptLines(bool plotterNone);

// The two lines of MORVA4.BAT, which starts the editor in installDir.
std::vector<std::string> BatchFileLines(const std::string& installDir);

// When InstallDir holds MORVA.LSP: rewrites it from its backup MORVALSP.OLD
// with the settings of EditorSettings, writes MORVA.SCR anew and creates
// MORVA4.BAT unless there is one. Without MORVA.LSP nothing is written.
void WriteStartupFiles();
