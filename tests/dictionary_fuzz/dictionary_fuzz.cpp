// Fuzz target: arbitrary bytes opened as a dictionary, walked, looked up and
// added to, closed and opened again. Besides the sanitizers it checks that
// walked words are words of the alphabet, that the file grows only by the
// new sections that added words need, that closing and opening again keeps
// what is known, and that the words of closed sections, which never receive
// words, survive the adds.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "dictionary/dictionary_store.h"
#include "dos/dos_start.h"
#include "dos/io_result.h"

namespace {

const char* const kProbes[] = {"CAT", "cats", "DOG'S'S", "A", "", "B1", "ZZ",
                               "ABCDEFGHIJKLMNOPQRSTUVWXYZ'-./_*XYZ"};
const char* const kAdds[] = {"CAT", "CATS", "CA", "DOG'S", "B1", "BA", "ABCDEFGHIJKLMNOPQRSTUVWXYZ'-./_*"};
constexpr std::uintmax_t kSectionBytes = kDictHeaderSize + kDictCellSize * kNewSectionCells;

const std::filesystem::path& ScratchDir() {
  static const std::filesystem::path dir = [] {
    char pattern[] = "/tmp/morva-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    setenv("MORVA_DRIVES", (std::string("C=") + pattern).c_str(), 1);
    return std::filesystem::path(pattern);
  }();
  return dir;
}

void CheckWord(const std::string& word) {
  if (word.size() < 2 || word.size() > kDictWordLength) std::abort();
  for (char c : word)
    if (!std::strchr(LetterAlphabet, c) || c == '\0') std::abort();
}

void WalkAndLookUp() {
  WalkWords(CheckWord, true);
  WalkWords(CheckWord);
  for (const char* probe : kProbes) IsWord(probe);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path file = ScratchDir() / "FUZZ.DIC";
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  dos::StartDos("");
  ResetDictionaryStore();
  if (!OpenDictionary("C:\\FUZZ.DIC")) return 0;
  WalkAndLookUp();
  // A damaged list may hold a letter twice; only the words that a look-up
  // finds are required to stay.
  std::set<std::string> closedWords;
  WalkWords([&](const std::string& word) { if (IsWord(word)) closedWords.insert(word); }, true);
  WalkWords([&](const std::string& word) { closedWords.erase(word); });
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
  if (std::filesystem::file_size(file) > size + added * kSectionBytes) std::abort();
  if (!OpenDictionary("C:\\FUZZ.DIC")) std::abort();  // what opened still opens
  for (std::size_t i = 0; i < std::size(kAdds); ++i)
    if (IsWord(kAdds[i]) != known[i]) std::abort();
  for (const std::string& word : closedWords)
    if (!IsWord(word)) std::abort();
  WalkAndLookUp();
  CloseDictionary();
  return 0;
}
