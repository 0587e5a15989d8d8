// Fuzz target: arbitrary bytes opened as a dictionary, walked, looked up and
// added to, closed and opened again. Besides the sanitizers it checks that
// walked words are words of the alphabet, that the file grows only by the
// new sections that added words need, that closing and opening again keeps
// what is known, and that closed sections, which never receive words, are
// written back byte for byte.
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "dictionary/dictionary_store.h"
#include "dos/dos_start.h"
#include "dos/io_result.h"
#include "fuzz_check.h"
#include "fuzz_drive.h"

namespace {

const char* const kProbes[] = {"CAT", "cats", "DOG'S'S", "A", "", "B1", "ZZ",
                               "ABCDEFGHIJKLMNOPQRSTUVWXYZ'-./_*XYZ"};
const char* const kAdds[] = {"CAT", "CATS", "CA", "DOG'S", "B1", "BA", "ABCDEFGHIJKLMNOPQRSTUVWXYZ'-./_*"};
constexpr std::size_t kSectionBytes = kDictHeaderSize + kDictCellSize * kNewSectionCells;
// The byte of a section header that marks the section closed when it is not 0.
constexpr std::size_t kClosedFlagAt = 81;

void CheckWord(const std::string& word) {
  fuzz::Require(word.size() >= 2 && word.size() <= kDictWordLength, "a walked word has 2 to 30 letters");
  for (char c : word)
    fuzz::Require(std::strchr(LetterAlphabet, c) && c != '\0', "a walked word has letters of the alphabet");
}

void WalkAndLookUp() {
  WalkWords(CheckWord, true);
  WalkWords(CheckWord);
  for (const char* probe : kProbes) IsWord(probe);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Drive().Write("c/FUZZ.DIC", std::string(reinterpret_cast<const char*>(data), size));
  dos::StartDos("");
  ResetDictionaryStore();
  if (!OpenDictionary("C:\\FUZZ.DIC")) return 0;
  WalkAndLookUp();
  // Closed sections never receive words, so their bytes stay as they are.
  // (Their words are not compared by look-up: in a damaged file a word that
  // a closed section's walk gives may be found only through an open
  // section's tree, which the adds change.)
  std::vector<std::pair<std::size_t, std::size_t>> closedSections;  // offset and length
  for (const DictSectionRead& section : DictionaryReadReport().sections) {
    const auto offset = static_cast<std::size_t>(section.offset);
    if (data[offset + kClosedFlagAt] != 0)
      closedSections.emplace_back(offset, kDictHeaderSize + std::size_t{kDictCellSize} * section.cellsInFile);
  }
  int added = 0;
  for (const char* word : kAdds) {
    added += AddWord(word) ? 1 : 0;
    dos::IoResult();  // a refused word is reported as a failed file step
  }
  // In a damaged tree a later insert may hide an earlier word (a list can
  // hold a letter twice), so what is known is compared across the close
  // instead of required: closing and opening again must not change it.
  bool known[std::size(kAdds)];
  for (std::size_t i = 0; i < std::size(kAdds); ++i) known[i] = IsWord(kAdds[i]);
  CloseDictionary();
  dos::IoResult();
  const std::string written = fuzz::Drive().Read("c/FUZZ.DIC");
  fuzz::Require(written.size() <= size + added * kSectionBytes,
                "the file grows only by the new sections that added words need");
  for (const auto& [offset, length] : closedSections)
    fuzz::Require(written.compare(offset, length, reinterpret_cast<const char*>(data) + offset, length) == 0,
                  "a closed section is written back as it was");
  fuzz::Require(OpenDictionary("C:\\FUZZ.DIC"), "a dictionary that opened opens again");
  for (std::size_t i = 0; i < std::size(kAdds); ++i)
    fuzz::Require(IsWord(kAdds[i]) == known[i], std::string("closing and opening again keeps ") + kAdds[i]);
  WalkAndLookUp();
  CloseDictionary();
  return 0;
}
