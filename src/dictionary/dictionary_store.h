// The letter-tree spelling dictionary MORVA.DIC: opening and closing it,
// looking words up, adding words and walking the words of its open sections.
// One dictionary is open at a time; the store's state is one record for the
// whole program.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A file is a run of sections, each an 86-byte header followed by cells of
// 3 bytes; new sections hold 500 cells.
constexpr int kDictHeaderSize = 86;
constexpr int kDictCellSize = 3;
constexpr int kDictWordLength = 30;   // only this many characters of a word count
constexpr int kNewSectionCells = 500;
constexpr std::int32_t kMaxSectionCells = (1 << 17) - 1;  // child indexes are 17 bits

// The 32 letters a cell can hold; the letter code is the position here.
extern const char LetterAlphabet[33];
// Character to letter code: the alphabet and the lower-case letters have
// their code, every other character the code of A.
extern std::array<std::uint8_t, 256> LetterCode;

// Builds LetterCode and forgets any open dictionary without writing to it.
// The programs call it through SetUpDictionaryStore (dictionary_setup.h);
// tools and tests that use the store alone call it directly.
void ResetDictionaryStore();

// Opens a dictionary for reading and writing (or reading only), closing an
// open one first without writing its headers. False when the file cannot be
// opened or does not begin with a section. A damaged file is read as far as
// its cells are in it (DictionaryReadReport says how far).
bool OpenDictionary(const std::string& path, bool readOnly = false);

// What opening read of one section of the file.
struct DictSectionRead {
  std::int64_t offset;       // where its header lies
  std::int32_t namedOffset;  // the offset its header names
  std::int32_t used;
  std::int32_t capacity;
  std::int32_t cellsInFile;  // its cells that the file holds whole, at most kMaxSectionCells
};

// What opening read of the open dictionary's file, for telling the user
// about a damaged one.
struct DictionaryRead {
  std::vector<DictSectionRead> sections;  // in file order
  std::int64_t sectionsEnd;  // where the sections read end, as their capacities give it
  std::int64_t fileSize;
  bool noNewSection;  // the file ends in a part that may hold words: nothing is written over it
};
DictionaryRead DictionaryReadReport();

// Whether AddWord has refused a word since the dictionary was opened: the
// word needed a new section, and the file has no place for one that covers
// nothing that may hold words. A refusal is also left pending as a failed
// file step (access denied), as a failed write is.
bool DictionaryRefusedWords();

// Writes a changed dictionary back to its file and forgets it. The file is
// replaced only by a complete new one: a failed write is left pending and
// leaves the previous file whole. Does nothing when no dictionary is open.
void CloseDictionary();

bool DictionaryOpen();

// Starts a new dictionary of one open section and leaves it open, as
// OpenDictionary does. Its file is made when it is closed, so a failure on
// the way leaves no file; the caller makes sure that no file of that name is
// there.
void CreateDictionary(const std::string& path);

// Whether the word is known in any section: only its first 30 characters
// count, upper-cased; words shorter than two characters are always known; a
// word ending in 's is known when what precedes it is.
bool IsWord(const std::string& word);

// Adds an unknown word to the first open section that the file holds whole
// and that has room for it, or to a new section at the end of the file.
// False when the word was known, or refused (DictionaryRefusedWords).
bool AddWord(const std::string& word);

// Calls visit for every word of two or more letters of every open section
// (every section, with includeClosed), sections in list order, each depth
// first with a word before its longer continuations.
using WordVisitor = std::function<void(const std::string& word)>;
void WalkWords(const WordVisitor& visit, bool includeClosed = false);

// Marks every section closed, so that added words go to new sections.
void CloseAllSections();
