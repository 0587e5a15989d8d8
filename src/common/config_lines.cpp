// Telling the two kinds of MORVA.CFG lines apart and carrying lines over.
#include "common/config_lines.h"

#include "dos/io_result.h"

bool IsColourEntry(const std::string& line) {
  return line.substr(0, kConfigLineLength).find("/C") != std::string::npos;
}

void CarryConfigLines(dos::TextFile& oldFile, dos::TextFile& newFile, CarriedLines carried) {
  // Eof is true once a step has failed, so the loop ends at the failure.
  while (!oldFile.Eof()) {
    const std::string line = oldFile.ReadWholeLn();
    if (dos::IoPending()) return;
    const bool colourEntry = IsColourEntry(line);
    const bool kept = carried == CarriedLines::ColourEntries ? colourEntry : !line.empty() && !colourEntry;
    if (kept) newFile.WriteLn(line);
  }
}
