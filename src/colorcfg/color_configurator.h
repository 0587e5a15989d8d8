// The colour configurator's run from start to end: finding the editor,
// reading its colours, the check for a colour screen, the editing screen,
// saving, and the closing message.
#pragma once

// The whole program; the body of RunProgram. Returns for exit code 0 and
// ends with ProgramExit code 1 when MORVA.EXE cannot be found or the screen
// is not in a colour text mode.
void RunColorConfigurator();

// The reason a save failed, for its code: "File Not Found", "Path Not
// Found", "Access Denied", "Disk Full", or "I/O" for any other code.
const char* SaveFailureReason(int code);
