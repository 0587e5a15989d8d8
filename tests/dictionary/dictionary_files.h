// Dictionary files for the tests, built and read here byte by byte
// independently of the store, and a scratch drive C: to keep them on.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "dictionary/dictionary_store.h"
#include "dos/dos_start.h"
#include "support/scratch_tree.h"

// One cell as the tests write and read it.
struct RawCell {
  char letter = 'A';
  std::uint32_t child = 0;
  bool end = false;   // end of word
  bool last = false;  // last sibling
  bool operator==(const RawCell&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const RawCell& cell) {
  return out << cell.letter << " child " << cell.child << (cell.end ? " end" : "")
             << (cell.last ? " last" : "");
}

struct RawSection {
  std::int32_t capacity = 500;
  std::int32_t used = 1;
  std::int32_t wordCount = 1;
  std::uint8_t closed = 0;
  std::vector<RawCell> cells;  // cells 1 on; the rest of the capacity is zero bytes
  std::int32_t headerPos = -1;  // -1: where the section really starts
};

inline void PutInt(std::string& bytes, std::size_t at, std::int32_t value) {
  auto bits = static_cast<std::uint32_t>(value);
  for (int k = 0; k < 4; ++k, bits >>= 8) bytes[at + k] = static_cast<char>(bits & 0xFF);
}

inline std::int32_t GetInt(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int k = 3; k >= 0; --k) value = value << 8 | static_cast<unsigned char>(bytes.at(at + k));
  return static_cast<std::int32_t>(value);
}

inline std::string PackCell(const RawCell& cell) {
  const char* letter = std::strchr(LetterAlphabet, cell.letter);
  const auto code = static_cast<unsigned>(letter ? letter - LetterAlphabet : 0);
  std::string bytes(3, '\0');
  bytes[0] = static_cast<char>(cell.child & 0xFF);
  bytes[1] = static_cast<char>((cell.child >> 8) & 0xFF);
  bytes[2] = static_cast<char>(((cell.child >> 16) & 1) | code << 1 | (cell.last ? 0x40 : 0) |
                               (cell.end ? 0x80 : 0));
  return bytes;
}

inline std::string SectionsBytes(const std::vector<RawSection>& sections) {
  std::string bytes;
  for (const RawSection& section : sections) {
    const std::size_t at = bytes.size();
    std::string header(86, '\0');
    header.replace(0, 8, "\r\n Dict ");
    header[68] = '\x1A';
    PutInt(header, 69, section.used);
    PutInt(header, 73, section.capacity);
    PutInt(header, 77, section.wordCount);
    header[81] = static_cast<char>(section.closed);
    PutInt(header, 82, section.headerPos < 0 ? static_cast<std::int32_t>(at) : section.headerPos);
    bytes += header;
    for (const RawCell& cell : section.cells) bytes += PackCell(cell);
    const std::int64_t spare = std::max<std::int64_t>(
        0, std::int64_t{section.capacity} - static_cast<std::int64_t>(section.cells.size()));
    bytes += std::string(static_cast<std::size_t>(spare) * 3, '\0');
  }
  return bytes;
}

// Cell i of the section whose header is at headerPos.
inline RawCell CellAt(const std::string& bytes, std::size_t headerPos, int i) {
  const std::size_t at = headerPos + 86 + 3 * (i - 1);
  const auto b0 = static_cast<unsigned char>(bytes.at(at));
  const auto b1 = static_cast<unsigned char>(bytes.at(at + 1));
  const auto b2 = static_cast<unsigned char>(bytes.at(at + 2));
  return RawCell{LetterAlphabet[(b2 >> 1) & 0x1F], b0 + 256u * b1 + 65536u * (b2 & 1u),
                 (b2 & 0x80) != 0, (b2 & 0x40) != 0};
}

// A scratch tree whose directory c is drive C:, with the DOS layer and the
// store started afresh for each test.
class DictionaryTest : public ::testing::Test {
 protected:
  ScratchTree tree;

  void SetUp() override {
    tree.SetEnv("MORVA_DRIVES", "C=" + tree.Dir("c").string());
    dos::StartDos("");
    ResetDictionaryStore();
  }
  void TearDown() override { CloseDictionary(); }

  // Writes a file to drive C: and gives its DOS path.
  std::string WriteDictionary(const std::string& name, const std::string& bytes) {
    tree.Write("c/" + name, bytes);
    return "C:\\" + name;
  }
  std::string FileBytes(const std::string& name) { return tree.Read("c/" + name); }

  std::vector<std::string> Words(bool includeClosed = false) {
    std::vector<std::string> words;
    WalkWords([&](const std::string& word) { words.push_back(word); }, includeClosed);
    return words;
  }
};
