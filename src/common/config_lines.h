// The lines of MORVA.CFG as both programs share them: the installer owns the
// switch lines and the colour configurator the colour entries, and each
// carries the other's lines over whole when it rewrites the file.
#pragma once

#include <string>

#include "dos/text_file.h"

// The part of a line that the editor and both programs read.
constexpr std::size_t kConfigLineLength = 255;

// Whether a line is a colour entry: "/C", with a capital C, anywhere in the
// part of the line the editor reads.
bool IsColourEntry(const std::string& line);

// Which lines a rewrite carries over from the old file.
enum class CarriedLines {
  ColourEntries,  // the installer keeps the colour configurator's lines
  OtherLines,     // the colour configurator keeps every non-empty line but its own
};

// Copies the lines of the old file (open for reading) that are carried over
// to the new one (open for writing), in their order and whole, however long:
// cutting a line would corrupt what the other program or the user wrote.
// Stops at the first failed step and leaves its I/O result pending.
void CarryConfigLines(dos::TextFile& oldFile, dos::TextFile& newFile, CarriedLines carried);
