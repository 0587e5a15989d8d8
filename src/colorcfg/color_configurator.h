// The colour configurator's run from start to end: finding the editor,
// reading its colours, the check for a colour screen, the editing screen,
// saving, and the closing message.
#pragma once

// The colour configurator's exit codes besides 0 (saved) and those of the
// program and the key script (2 to 4): a script tells a run that changed
// nothing from one that saved.
enum ConfiguratorExit : int {
  kExitColorsSaved = 0,
  kExitNoColourEditor = 1,  // MORVA.EXE not found, or no colour text screen
  kExitEscaped = 12,        // Esc: MORVA.CFG not saved
  kExitSaveFailed = 13,     // F10, but the save failed
};

// The whole program; the body of RunProgram. Returns when the colours were
// saved; otherwise ends with ProgramExit and its ConfiguratorExit code.
void RunColorConfigurator();

// The reason a save failed, for its code: "File Not Found", "Path Not
// Found", "Access Denied", "Disk Full", or "I/O" for any other code.
const char* SaveFailureReason(int code);
