// The colour configurator's side of MORVA.CFG: reading the colour entries
// and the display switches, and writing the colour entries back after every
// other line of the file.
#pragma once

#include <string>

// Applies one line of MORVA.CFG (as read, at most 255 characters) after
// upper-casing it: a line of exactly three characters "/D" and M, C or V
// sets that display switch, and any other line with "/D" is passed over;
// else a line with "/C" is a colour entry, whose item number is taken from
// characters 3 and 4 and whose value from characters 5 and 6, wherever the
// "/C" stands. An item number that is not 1 to 11 leaves the line unused.
void ReadColorConfigLine(const std::string& line);

// Sets the colours to their defaults and the display switches off, then
// reads every line of ColorRun.ConfigPath. A missing or unreadable file
// leaves the defaults; nothing is reported.
void LoadEditorColors();

// Rewrites ColorRun.ConfigPath: a MORVA.CFO left by an earlier write goes to
// the first free name MORVA.000 to MORVA.998, the current file is kept as
// MORVA.CFO while its non-empty lines without "/C" are carried into the new
// file, MORVA.CFO is erased, and the eleven colour entries follow. The new
// file takes the name only when it is complete. False, with
// ColorRun.LastIoError set, when a step fails; the previous contents are
// then still under MORVA.CFG.
bool SaveEditorColors();

// The colour entry of an item as it is written: "/C0101" for item 1 at 1.
std::string ColorLine(int item);
