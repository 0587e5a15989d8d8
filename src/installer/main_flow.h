// The installer's run from start to end: start-up, the stages in their fixed
// order, and the final screen; with the BIOS test that the run relies on.
#pragma once

#include <cstdint>
#include <string>

// The whole installer; ends through QuitInstaller. The body of RunProgram.
void RunInstaller();

// The start-up alone: sets up the shared modules, saves what QuitInstaller
// restores, chooses the colours, draws the frame and the first summary, and
// judges the machine. RunInstaller begins with it; tests of single stages
// call it inside RunProgram.
void StartInstaller();

// Whether a machine can have its keyboard typematic rate set, from its BIOS
// model byte (F000:FFFE), submodel byte (F000:FFFF) and ROM date (the eight
// bytes mm/dd/yy at F000:FFF5).
bool JudgeTypematic(std::uint8_t model, std::uint8_t submodel, const std::string& romDate);

// The same judgement for this machine's BIOS.
bool BiosTypematicCapable();
