// The dictionary store: sections read from MORVA.DIC, and the letter-tree
// operations over their cells.
//
// While a dictionary is open the store holds its whole file in memory: the
// cells are read and changed there, and the file is written back once, when
// the dictionary is closed, as a new file that takes the name only when it
// is complete, so that a crash or a full disk part way leaves the previous
// file whole. Dictionaries are small (a section has at most 2^17 - 1 cells,
// under 400 KB; the sample with 10,000 words added is under 200 KB), and
// holding one lets an insert move the cells that follow it in memory instead
// of one by one through the file.
//
// A damaged file is read as far as its cells are in it: each section where
// the capacities before it place it (the offset a header names is only
// checked), its tree as far as its cells lie in the file; opening stops at a
// header that describes no section, or after a section that the file does
// not hold whole. Look-ups, inserts and walks never follow a child index
// past the cells read nor scan a list past them. Words go only into
// sections held whole, and a new section is written only where it covers no
// part of the file that may hold words: a file that ends in such a part
// refuses words that need one.
#include "dictionary/dictionary_store.h"

#include <algorithm>
#include <cstring>
#include <forward_list>
#include <limits>
#include <vector>

#include "common/text.h"
#include "dos/byte_file.h"
#include "dos/directory_search.h"
#include "dos/io_result.h"

const char LetterAlphabet[33] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ'-./_*";
std::array<std::uint8_t, 256> LetterCode{};

namespace {

// Offsets of the fields of a section header:
constexpr int kDictUsedAt = 69;       // signed 32-bit: cells in use (1 to used)
constexpr int kDictCapacityAt = 73;   // signed 32-bit: cells in the section
constexpr int kDictWordCountAt = 77;  // signed 32-bit: words added to the section
constexpr int kDictClosedAt = 81;     // 0: open section; anything else: closed
constexpr int kDictHeaderPosAt = 82;  // signed 32-bit: file offset of the header

// The flag byte of an unpacked cell.
constexpr std::uint8_t kLetterBits = 0x1F;
constexpr std::uint8_t kLastSibling = 0x20;
constexpr std::uint8_t kEndOfWord = 0x40;

struct DictCell {
  std::uint32_t child = 0;  // first cell of the list that follows; 0 for none
  std::uint8_t flags = 0;   // letter code, kLastSibling, kEndOfWord
};

// One section: its header bytes as in the file, where its cells start (cell
// i lies at base + 3 * i), and how many of its cells the file holds whole
// (at most the capacity, and no more than 17-bit indexes reach).
struct DictSection {
  std::array<std::uint8_t, kDictHeaderSize> header{};
  std::int32_t base = 0;
  std::int32_t cellsInFile = 0;
};

std::int32_t SectionField(const DictSection& section, int offset) {
  std::uint32_t value = 0;
  for (int k = 3; k >= 0; --k) value = value << 8 | section.header[offset + k];
  return static_cast<std::int32_t>(value);
}

void SetSectionField(DictSection& section, int offset, std::int32_t value) {
  auto bits = static_cast<std::uint32_t>(value);
  for (int k = 0; k < 4; ++k, bits >>= 8) section.header[offset + k] = bits & 0xFF;
}

bool SectionClosed(const DictSection& section) { return section.header[kDictClosedAt] != 0; }

// The banner of a section made here: CR LF, the title, CR LF, a notice of 36
// characters, CR LF, and Ctrl-Z as byte 68, so that TYPE shows two lines.
constexpr char kBannerTitle[] = " Dictionary 2.0 for MORVA ";
constexpr char kBannerNotice[] = " Spelling words for the MORVA editor";
static_assert(sizeof kBannerNotice - 1 == 36);
constexpr int kBannerSize = 69;

// Cell 1 of a new section is the one-letter word A; cells 2 to 500 are
// filled with a fixed pattern that lies outside the tree until used.
constexpr std::uint8_t kFirstCellBytes[kDictCellSize] = {0x00, 0x00, 0xC0};
constexpr std::uint8_t kSpareCellBytes[kDictCellSize] = {0x30, 0xE6, 0xC0};

struct DictionaryStoreRecord {
  std::string path;
  bool open = false;
  bool readOnly = false;
  bool modified = false;  // the file must be written back at close
  std::vector<std::uint8_t> bytes;  // the file, with the changes made since it was opened
  std::forward_list<DictSection> sections;
  std::int64_t fileSize = 0;     // as it was opened
  std::int64_t sectionsEnd = 0;  // where the capacities of the sections read end
  bool noNewSection = false;     // the file ends in a part that may hold words
  bool refusedWords = false;     // AddWord refused a word for want of a new section
};
DictionaryStoreRecord Store;

char DecodedLetter(std::uint8_t flags) { return LetterAlphabet[flags & kLetterBits]; }

std::int32_t SectionUsed(const DictSection& section) { return SectionField(section, kDictUsedAt); }
std::int32_t SectionCapacity(const DictSection& section) {
  return SectionField(section, kDictCapacityAt);
}

// The cells of the tree that can be read: those in use that the file holds.
std::int32_t TreeCells(const DictSection& section) {
  return std::min(SectionUsed(section), section.cellsInFile);
}

// Only a section that the file holds whole receives words: a section that
// seems cut short may have a damaged capacity, and the cells it seems to
// have may belong to later sections that the damage hides.
bool SectionWhole(const DictSection& section) {
  return section.cellsInFile == SectionCapacity(section);
}

// Cell i of a section, 1 to the cells the file holds of it.
std::uint8_t* CellBytes(const DictSection& section, std::int32_t i) {
  return &Store.bytes[static_cast<std::size_t>(section.base) + kDictCellSize * i];
}

DictCell ReadCell(const DictSection& section, std::int32_t i) {
  const std::uint8_t* bytes = CellBytes(section, i);
  DictCell cell;
  cell.child = bytes[0] + 256u * bytes[1] + 65536u * (bytes[2] & 1u);
  cell.flags = static_cast<std::uint8_t>(bytes[2] >> 1);
  return cell;
}

// Child bits past the 17th are dropped.
void WriteCell(const DictSection& section, std::int32_t i, const DictCell& cell) {
  std::uint8_t* bytes = CellBytes(section, i);
  bytes[0] = static_cast<std::uint8_t>(cell.child & 0xFF);
  bytes[1] = static_cast<std::uint8_t>((cell.child >> 8) & 0xFF);
  bytes[2] = static_cast<std::uint8_t>(((cell.child >> 16) & 1) | (cell.flags << 1));
}

// A child index that names a cell of the tree; anything else (0, or an index
// past the cells read of a damaged file) means no letter follows.
bool HasChild(const DictCell& cell, std::int32_t treeCells) {
  return cell.child >= 1 && cell.child <= static_cast<std::uint32_t>(treeCells);
}

// A header describes a section when it has a tree of at least one cell among
// its cells; the first header of a file must also name offset 0, which is
// what tells a dictionary from other files.
bool HeaderMakesSection(const DictSection& section, std::int64_t pos) {
  const std::int32_t used = SectionUsed(section);
  return used >= 1 && used <= SectionCapacity(section) &&
         (pos != 0 || SectionField(section, kDictHeaderPosAt) == 0);
}

// The bytes of a new section of 500 cells with the given header.
std::vector<std::uint8_t> NewSectionBytes(const DictSection& section) {
  std::vector<std::uint8_t> bytes(section.header.begin(), section.header.end());
  bytes.insert(bytes.end(), kFirstCellBytes, kFirstCellBytes + kDictCellSize);
  for (int i = 2; i <= kNewSectionCells; ++i)
    bytes.insert(bytes.end(), kSpareCellBytes, kSpareCellBytes + kDictCellSize);
  return bytes;
}

// The header of a new section at pos: the model's text, 500 cells of which
// one is in use, one word (the letter A), open.
void LayOutNewSection(DictSection& section, std::int32_t pos) {
  SetSectionField(section, kDictUsedAt, 1);
  SetSectionField(section, kDictCapacityAt, kNewSectionCells);
  SetSectionField(section, kDictWordCountAt, 1);
  section.header[kDictClosedAt] = 0;
  SetSectionField(section, kDictHeaderPosAt, pos);
  section.base = pos + kDictHeaderSize - kDictCellSize;
}

constexpr std::int64_t kNewSectionSize = kDictHeaderSize + kDictCellSize * kNewSectionCells;

// Puts a new section after the last one of the file and at the front of the
// list. Null when the file ends in a part that may hold words, or would
// outgrow 32-bit offsets.
DictSection* NewSection() {
  Store.modified = true;
  const auto last = std::max_element(
      Store.sections.begin(), Store.sections.end(),
      [](const DictSection& a, const DictSection& b) { return a.base < b.base; });
  const std::int64_t pos =
      std::int64_t{last->base} + std::int64_t{kDictCellSize} * (SectionCapacity(*last) + 1);
  if (Store.noNewSection || pos + kNewSectionSize > std::numeric_limits<std::int32_t>::max())
    return nullptr;
  DictSection section = *last;
  LayOutNewSection(section, static_cast<std::int32_t>(pos));
  const auto bytes = NewSectionBytes(section);
  const auto at = static_cast<std::size_t>(pos);
  Store.bytes.resize(std::max(Store.bytes.size(), at + bytes.size()));
  std::copy(bytes.begin(), bytes.end(), Store.bytes.begin() + static_cast<std::ptrdiff_t>(at));
  Store.sectionsEnd = pos + kNewSectionSize;
  section.cellsInFile = kNewSectionCells;
  Store.sections.push_front(section);
  return &Store.sections.front();
}

// The first cell of the list starting at first whose letter is ch, or 0. A
// character outside the alphabet matches no cell.
std::int32_t FindLetter(const DictSection& section, std::int32_t first, char ch) {
  const std::int32_t used = SectionUsed(section);
  for (std::int32_t i = first; i <= used; ++i) {
    const DictCell cell = ReadCell(section, i);
    if (DecodedLetter(cell.flags) == ch) return i;
    if (cell.flags & kLastSibling) return 0;
  }
  return 0;
}

// Makes room for one cell at pos: the cells from pos on move up by one, and
// child indexes past pos follow them. An index equal to pos stays, so the
// list that began there now begins with the new cell.
void OpenGap(DictSection& section, std::int32_t pos) {
  const std::int32_t used = SectionUsed(section);
  if (pos <= used) {
    std::memmove(CellBytes(section, pos + 1), CellBytes(section, pos),
                 static_cast<std::size_t>(kDictCellSize) * (used - pos + 1));
    WriteCell(section, pos, DictCell{});
    for (std::int32_t j = 1; j <= used + 1; ++j) {
      DictCell cell = ReadCell(section, j);
      if (cell.child > static_cast<std::uint32_t>(pos)) {
        cell.child += 1;
        WriteCell(section, j, cell);
      }
    }
  }
  SetSectionField(section, kDictUsedAt, used + 1);
}

// Writes the letters as a chain that starts at pos: the first letter at pos,
// the others each in a list of its own at the end of the used cells. Gives
// pos.
std::int32_t AppendChain(DictSection& section, std::int32_t pos, const std::string& letters) {
  OpenGap(section, pos);
  std::int32_t used = SectionUsed(section);
  const auto code = [](char c) { return LetterCode[static_cast<unsigned char>(c)]; };
  WriteCell(section, pos, DictCell{static_cast<std::uint32_t>(used) + 1, code(letters[0])});
  for (std::size_t k = 1; k < letters.size(); ++k) {
    ++used;
    SetSectionField(section, kDictUsedAt, used);
    WriteCell(section, used,
              DictCell{static_cast<std::uint32_t>(used) + 1,
                       static_cast<std::uint8_t>(code(letters[k]) | kLastSibling)});
  }
  if (letters.size() == 1) {
    WriteCell(section, pos, DictCell{0, static_cast<std::uint8_t>(code(letters[0]) | kEndOfWord)});
  } else {
    WriteCell(section, used,
              DictCell{0, static_cast<std::uint8_t>(code(letters.back()) | kEndOfWord |
                                                    kLastSibling)});
  }
  return pos;
}

// Follows the word's letters down from the root list, marks the end of the
// word where its path already exists, and adds the missing letters as a
// chain: in front of the list where a letter is missing, or at the end as the
// first child of a letter that has none.
void InsertWord(DictSection& section, std::string letters) {
  std::int32_t list = 1;
  while (!letters.empty()) {
    const std::int32_t found = FindLetter(section, list, letters[0]);
    if (found == 0) {
      AppendChain(section, list, letters);
      return;
    }
    DictCell cell = ReadCell(section, found);
    letters.erase(0, 1);
    if (letters.empty()) {
      cell.flags |= kEndOfWord;
      WriteCell(section, found, cell);
      return;
    }
    if (HasChild(cell, SectionUsed(section))) {
      list = static_cast<std::int32_t>(cell.child);
      continue;
    }
    const std::int32_t chain = AppendChain(section, SectionUsed(section) + 1, letters);
    cell.child = static_cast<std::uint32_t>(chain);
    WriteCell(section, found, cell);
    DictCell first = ReadCell(section, chain);
    first.flags |= kLastSibling;
    WriteCell(section, chain, first);
    return;
  }
}

// Whether the section spells the upper-case word from its root list. The
// first cell of a list that matches a letter and has a child decides for
// the rest of the word.
bool SectionHasWord(const DictSection& section, const std::string& word) {
  const std::int32_t used = TreeCells(section);
  const std::size_t last = word.size() - 1;
  std::int32_t list = 1;
  for (std::size_t k = 0; k <= last; ++k) {
    const std::uint8_t code = LetterCode[static_cast<unsigned char>(word[k])];
    std::int32_t next = 0;
    for (std::int32_t i = list; i <= used && next == 0; ++i) {
      const DictCell cell = ReadCell(section, i);
      if ((cell.flags & kLetterBits) == code) {
        if (k == last && (cell.flags & kEndOfWord)) return true;
        if (k != last && HasChild(cell, used)) next = static_cast<std::int32_t>(cell.child);
      }
      if (next == 0 && (cell.flags & kLastSibling)) return false;
    }
    if (next == 0) return false;
    list = next;
  }
  return false;
}

// Walks the list starting at first with the letters above it. Each cell is
// visited at most once per section, so a damaged file whose child indexes
// loop or share lists ends the walk instead of repeating it; words stop at
// 30 letters, the most a word can have.
void WalkList(const DictSection& section, std::int32_t first, const std::string& prefix,
              std::vector<bool>& visited, const WordVisitor& visit) {
  const std::int32_t used = TreeCells(section);
  for (std::int32_t i = first; i <= used && !visited[i]; ++i) {
    visited[i] = true;
    const DictCell cell = ReadCell(section, i);
    const std::string word = prefix + DecodedLetter(cell.flags);
    if ((cell.flags & kEndOfWord) && !prefix.empty()) visit(word);
    if (HasChild(cell, used) && word.size() < kDictWordLength)
      WalkList(section, static_cast<std::int32_t>(cell.child), word, visited, visit);
    if (cell.flags & kLastSibling) break;
  }
}

// Forgets the open dictionary and its changes.
void ForgetDictionary() {
  Store.path.clear();
  Store.open = false;
  Store.readOnly = false;
  Store.bytes.clear();
  Store.bytes.shrink_to_fit();
  Store.sections.clear();
  Store.fileSize = 0;
  Store.sectionsEnd = 0;
  Store.noNewSection = false;
  Store.refusedWords = false;
}

// Reads the whole file; false when it cannot be opened (for writing too,
// unless readOnly) or read.
bool ReadDictionaryFile(const std::string& path, bool readOnly) {
  dos::ByteFile file;
  file.Assign(path);
  file.Reset(readOnly);
  Store.bytes.resize(static_cast<std::size_t>(std::max(file.FileSize(), 0)));
  Store.bytes.resize(file.BlockRead(Store.bytes.data(), Store.bytes.size()));
  file.Close();
  return dos::IoResult() == dos::kIoOk;
}

// Writes the changed file back under its name through a new file, which
// takes the name only once it is complete; a failure is left pending and the
// previous file stays. The hidden and system marks stay, as they do on DOS
// when a file is written in place.
void WriteDictionaryFile() {
  for (const DictSection& section : Store.sections) {
    std::copy(section.header.begin(), section.header.end(),
              Store.bytes.begin() + (section.base - (kDictHeaderSize - kDictCellSize)));
  }
  std::uint8_t attributes = 0;
  dos::GetFileAttributes(Store.path, attributes);
  dos::ByteFile file;
  file.Assign(Store.path);
  file.Rewrite();
  file.BlockWrite(Store.bytes.data(), Store.bytes.size());
  file.Close();
  if (dos::IoPending()) return;
  // The dictionary is complete on disk by now; a mark that could not be set
  // again would cost none of its words.
  const std::uint8_t marks = attributes & (dos::kHidden | dos::kSystem);
  if (marks != 0) dos::SetFileAttributes(Store.path, marks | dos::kArchive);
}

// Reads the sections of the file held in memory; false when it does not
// begin with one.
bool TakeSections() {
  Store.fileSize = static_cast<std::int64_t>(Store.bytes.size());
  // Bytes after the last section that cannot hold a header and a cell hold
  // no word; a new section is written over them, as over the end of a file.
  std::int64_t pos = 0;
  while (Store.fileSize - pos >= kDictHeaderSize + kDictCellSize) {
    DictSection section;
    std::copy_n(Store.bytes.begin() + pos, kDictHeaderSize, section.header.begin());
    if (!HeaderMakesSection(section, pos)) {
      Store.noNewSection = true;
      break;
    }
    const std::int64_t cells = (Store.fileSize - pos - kDictHeaderSize) / kDictCellSize;
    section.base = static_cast<std::int32_t>(pos + kDictHeaderSize - kDictCellSize);
    section.cellsInFile = static_cast<std::int32_t>(
        std::min<std::int64_t>({SectionCapacity(section), cells, kMaxSectionCells}));
    Store.sections.push_front(section);
    pos += kDictHeaderSize + std::int64_t{kDictCellSize} * SectionCapacity(section);
    if (!SectionWhole(section)) {
      // The place of any later section is unknown.
      Store.noNewSection = true;
      break;
    }
  }
  Store.sectionsEnd = pos;
  return !Store.sections.empty();
}

std::string FirstLetters(const std::string& word) { return word.substr(0, kDictWordLength); }

}  // namespace

void ResetDictionaryStore() {
  LetterCode.fill(0);
  for (int code = 0; code < 32; ++code) {
    const auto letter = static_cast<unsigned char>(LetterAlphabet[code]);
    LetterCode[letter] = static_cast<std::uint8_t>(code);
    if (letter >= 'A' && letter <= 'Z') LetterCode[letter - 'A' + 'a'] = static_cast<std::uint8_t>(code);
  }
  ForgetDictionary();
  Store.modified = false;
}

bool OpenDictionary(const std::string& path, bool readOnly) {
  Store.modified = false;
  ForgetDictionary();
  if (!ReadDictionaryFile(path, readOnly) || !TakeSections()) {
    ForgetDictionary();
    return false;
  }
  Store.path = path;
  Store.open = true;
  Store.readOnly = readOnly;
  return true;
}

void CloseDictionary() {
  if (Store.open && Store.modified) {
    // Changes to a file opened for reading only are lost, and said to be.
    if (Store.readOnly) dos::SetIoError(dos::kAccessDenied);
    else WriteDictionaryFile();
  }
  ForgetDictionary();
  Store.modified = false;
}

bool DictionaryOpen() { return Store.open; }

DictionaryRead DictionaryReadReport() {
  DictionaryRead report{{}, Store.sectionsEnd, Store.fileSize, Store.noNewSection};
  for (const DictSection& section : Store.sections) {
    report.sections.insert(report.sections.begin(),
                           {section.base - (kDictHeaderSize - kDictCellSize),
                            SectionField(section, kDictHeaderPosAt), SectionUsed(section),
                            SectionCapacity(section), section.cellsInFile});
  }
  return report;
}

bool DictionaryRefusedWords() { return Store.refusedWords; }

void CreateDictionary(const std::string& path) {
  ForgetDictionary();
  DictSection section;
  const std::string banner =
      std::string("\r\n") + kBannerTitle + "\r\n" + kBannerNotice + "\r\n" + '\x1A';
  static_assert(sizeof kBannerTitle - 1 + sizeof kBannerNotice - 1 + 7 == kBannerSize);
  std::memcpy(section.header.data(), banner.data(), banner.size());
  LayOutNewSection(section, 0);
  const auto bytes = NewSectionBytes(section);
  Store.bytes.assign(bytes.begin(), bytes.end());
  TakeSections();
  Store.path = path;
  Store.open = true;
  Store.modified = true;
}

bool IsWord(const std::string& word) {
  const std::string upper = UpperString(FirstLetters(word));
  if (upper.size() < 2) return true;
  for (const DictSection& section : Store.sections)
    if (SectionHasWord(section, upper)) return true;
  if (upper.ends_with("'S")) return IsWord(upper.substr(0, upper.size() - 2));
  return false;
}

bool AddWord(const std::string& word) {
  const std::string first = FirstLetters(word);
  if (!Store.open || IsWord(first)) return false;
  const std::string upper = UpperString(first);
  const auto length = static_cast<std::int32_t>(upper.size());
  DictSection* target = nullptr;
  for (DictSection& section : Store.sections) {
    if (!SectionClosed(section) && SectionWhole(section) &&
        SectionCapacity(section) - SectionUsed(section) > length) {
      target = &section;
      break;
    }
  }
  Store.modified = true;
  if (!target) target = NewSection();
  if (!target) {
    // Refused like a failed write, so that a caller that checks its file
    // steps keeps the words elsewhere.
    Store.refusedWords = true;
    dos::SetIoError(dos::kAccessDenied);
    return false;
  }
  InsertWord(*target, upper);
  const auto words = static_cast<std::uint32_t>(SectionField(*target, kDictWordCountAt));
  SetSectionField(*target, kDictWordCountAt, static_cast<std::int32_t>(words + 1));
  return true;
}

void WalkWords(const WordVisitor& visit, bool includeClosed) {
  for (const DictSection& section : Store.sections) {
    if (SectionClosed(section) && !includeClosed) continue;
    std::vector<bool> visited(static_cast<std::size_t>(TreeCells(section)) + 1);
    WalkList(section, 1, "", visited, visit);
  }
}

void CloseAllSections() {
  for (DictSection& section : Store.sections) section.header[kDictClosedAt] = 1;
  Store.modified = true;
}
