// Telling the two kinds of MORVA.CFG lines apart and carrying lines over.
#include "common/config_lines.h"

#include "common/line_pieces.h"
#include "dos/io_result.h"

bool IsColourEntry(const std::string& line) {
  return line.substr(0, kConfigLineLength).find("/C") != std::string::npos;
}

void CarryConfigLines(dos::TextFile& oldFile, dos::TextFile& newFile, CarriedLines carried) {
  // Eof is true once a step has failed, so the loop ends at the failure.
  // The start of a line tells whether it is carried; a carried line is
  // copied whole, a piece at a time.
  while (!oldFile.Eof()) {
    const std::string start = ReadLineStart(oldFile);
    if (dos::IoPending()) return;
    const bool colourEntry = IsColourEntry(start);
    const bool kept = carried == CarriedLines::ColourEntries ? colourEntry : !start.empty() && !colourEntry;
    if (!kept) oldFile.ReadLn();  // passes over the rest of the line
    else if (CopyLine(start, oldFile, newFile) != LineCopyStep::None) return;
  }
}
