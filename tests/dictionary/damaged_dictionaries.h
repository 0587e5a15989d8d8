// Damaged dictionaries, built byte by byte: a shipped section of base words
// followed by sections of user words, cut short or with a damaged header.
// Each says which words are still in the file and whether a word that needs
// a new section can be added. Used by the morvadic and user word tests.
#pragma once

#include <string>
#include <vector>

#include "dictionary_files.h"

struct DamagedDictionary {
  const char* name;
  std::string bytes;
  std::vector<std::string> userWords;  // the words of the open sections, as a walk lists them
  std::vector<std::string> known;      // every word still in the file, closed sections too
  std::vector<std::string> unread;     // words whose cells are gone or lie past an unreadable header
  bool addRefused;      // a word that needs a new section is refused, the file unchanged
  std::string damage;   // part of what morvadic says about the file
};

// A closed section with CAT and DOG.
inline RawSection ShippedSection() {
  RawSection section;
  section.closed = 1;
  section.used = 6;
  section.cells = {{'C', 3}, {'D', 5, false, true}, {'A', 4, false, true},
                   {'T', 0, true, true}, {'O', 6, false, true}, {'G', 0, true, true}};
  return section;
}

// An open section with LAYER, CAD and HATCH; the last cell in use is the H
// that ends HATCH.
inline RawSection UserSection() {
  RawSection section;
  section.used = 13;
  section.cells = {{'L', 4},  {'C', 8},  {'H', 10, false, true}, {'A', 5, false, true},
                   {'Y', 6, false, true}, {'E', 7, false, true}, {'R', 0, true, true},
                   {'A', 9, false, true}, {'D', 0, true, true},  {'A', 11, false, true},
                   {'T', 12, false, true}, {'C', 13, false, true}, {'H', 0, true, true}};
  return section;
}

// An open section with XREF and PLINE.
inline RawSection LaterUserSection() {
  RawSection section;
  section.used = 9;
  section.cells = {{'X', 3},  {'P', 6, false, true}, {'R', 4, false, true},
                   {'E', 5, false, true}, {'F', 0, true, true}, {'L', 7, false, true},
                   {'I', 8, false, true}, {'N', 9, false, true}, {'E', 0, true, true}};
  return section;
}

inline std::vector<DamagedDictionary> DamagedDictionaries() {
  constexpr std::size_t kSection = 86 + 3 * 500;  // the size of a sound section here
  const std::string two = SectionsBytes({ShippedSection(), UserSection()});
  const std::string only = SectionsBytes({UserSection()});
  RawSection wide = UserSection();
  wide.capacity = 1 << 17;
  const std::string past17Bits = SectionsBytes({ShippedSection(), wide});
  const auto withInt = [](std::string bytes, std::size_t at, std::int32_t value) {
    PutInt(bytes, at, value);
    return bytes;
  };
  const auto three = [](std::int32_t secondAt, std::int32_t thirdAt, std::uint8_t secondClosed = 0) {
    RawSection second = UserSection(), third = LaterUserSection();
    second.headerPos = secondAt;
    second.closed = secondClosed;
    third.headerPos = thirdAt;
    return SectionsBytes({ShippedSection(), second, third});
  };
  const std::vector<std::string> user = {"LAYER", "CAD", "HATCH"};
  const std::vector<std::string> all = {"CAT", "DOG", "LAYER", "CAD", "HATCH"};
  const std::vector<std::string> later = {"XREF", "PLINE", "LAYER", "CAD", "HATCH"};
  const std::vector<std::string> allThree = {"CAT", "DOG", "XREF", "PLINE", "LAYER", "CAD", "HATCH"};
  return {
      {"cut in the unused cells of the user's section", two.substr(0, kSection + 86 + 3 * 100),
       user, all, {}, true, "section 2 at byte 1586 is cut short: 100 of its 500 cells"},
      {"cut in the middle of an unused cell", two.substr(0, kSection + 86 + 3 * 100 + 1), user, all,
       {}, true, "section 2 at byte 1586 is cut short: 100 of its 500 cells"},
      {"cut in the cells in use", two.substr(0, kSection + 86 + 3 * 12), {"LAYER", "CAD"},
       {"CAT", "DOG", "LAYER", "CAD"}, {"HATCH"}, true, "12 of its 13 cells in use"},
      // No cell of the user's section is left: the new section takes its
      // place, as it takes the place of any end too short to hold a cell.
      {"cut in the user's header", two.substr(0, kSection + 40), {}, {"CAT", "DOG"}, user, false,
       "the last 40 bytes, from byte 1586, are too few for a section"},
      {"the only section cut short", only.substr(0, 86 + 3 * 50), user, user, {}, true,
       "section 1 at byte 0 is cut short: 50 of its 500 cells"},
      {"the user's section names a wrong position", three(kSection + 1, 2 * kSection), later,
       allThree, {}, false, "section 2 at byte 1586 names byte 1587"},
      {"the last section names a wrong position", three(kSection, 2 * kSection - 1), later,
       allThree, {}, false, "section 3 at byte 3172 names byte 3171"},
      {"a huge capacity in the last section", withInt(two, kSection + 73, 0x7FFFFFF0), user, all,
       {}, true, "section 2 at byte 1586 is cut short: 500 of its 2147483632 cells"},
      {"more cells than 17-bit indexes reach", past17Bits, user, all, {}, true,
       "section 2 at byte 1586 has more cells than a section can address: read 131071 of its "
       "131072 cells"},
      // The words before it are closed, so a new word needs a new section.
      {"a later header that describes no section",
       withInt(three(kSection, 2 * kSection, 1), 2 * kSection + 69, 0), {}, all,
       {"XREF", "PLINE"}, true, "the 1586 bytes from byte 3172 on are not a section"},
  };
}
