// The damage report of morvadic, made from what the dictionary store says it
// read of each section.
#include "damage_report.h"

#include <algorithm>
#include <vector>

#include "dictionary/dictionary_store.h"

namespace {

// Joins the count and the noun, adding an s unless the count is 1: Count(0, "word") gives "0
// words" and Count(1, "section") gives "1 section".
std::string Count(std::size_t count, const char* noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// Gives one message for each fault, in file order: for each section a misplaced start and then a
// shortage of cells, and last any bytes after the final section. Sections are numbered from 1 for
// the user.
std::vector<std::string> DamageFound(const DictionaryRead& read) {
  std::vector<std::string> faults;
  int number = 0;
  for (const DictSectionRead& section : read.sections) {
    const std::string where =
        "section " + std::to_string(++number) + " at byte " + std::to_string(section.offset);
    // The header names a place other than the one the section was read at; the message gives both.
    if (section.namedOffset != section.offset) {
      faults.push_back(where + " names byte " + std::to_string(section.namedOffset) +
                       " as its place; it is read where the sections before it end");
    }
    // The in-use count is capped at the cells read: with capacity 100, 40 cells in the file and 60
    // used, it reads "40 of its 100 cells, holding 40 of its 60 cells in use". When the capacity
    // exceeds kMaxSectionCells and exactly that many were read, the shortage is blamed on the
    // address limit, not on the end of the file.
    if (section.cellsInFile < section.capacity) {
      const std::string cellsRead = std::to_string(section.cellsInFile) + " of its " +
                                    std::to_string(section.capacity) + " cells";
      const std::string inUse = std::to_string(std::min(section.used, section.cellsInFile)) +
                                " of its " + std::to_string(section.used) + " cells in use";
      faults.push_back(section.capacity > kMaxSectionCells &&
                               section.cellsInFile == kMaxSectionCells
                           ? where + " has more cells than a section can address: read " +
                                 cellsRead + ", holding " + inUse
                           : where + " is cut short: " + cellsRead + " are in the file, holding " +
                                 inUse);
    }
  }
  // noNewSection chooses between a header that describes no section and a tail too short for one.
  if (read.sectionsEnd < read.fileSize) {
    const std::string bytes = std::to_string(read.fileSize - read.sectionsEnd);
    const std::string from = std::to_string(read.sectionsEnd);
    faults.push_back(read.noNewSection
                         ? "the " + bytes + " bytes from byte " + from +
                               " on are not a section: their header describes none"
                         : "the last " + bytes + " bytes, from byte " + from +
                               ", are too few for a section and hold no word");
  }
  return faults;
}

}  // namespace

// Prints nothing for a sound file. Otherwise it prints each fault, then a summary whose word count
// covers every section, closed ones too, since WalkWords gets true.
void ReportDamage(const std::string& name, std::ostream& out) {
  const DictionaryRead read = DictionaryReadReport();
  const std::vector<std::string> faults = DamageFound(read);
  if (faults.empty()) return;
  for (const std::string& fault : faults) out << "morvadic: " << name << ": " << fault << '\n';
  std::size_t words = 0;
  WalkWords([&](const std::string&) { ++words; }, true);
  out << "morvadic: " << name << " is damaged; read " << Count(read.sections.size(), "section")
      << " holding " << Count(words, "word");
  if (read.noNewSection) out << "; words that need a new section cannot be added";
  out << '\n';
}
