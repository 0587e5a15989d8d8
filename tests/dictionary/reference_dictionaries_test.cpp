// Dictionaries built word list by word list and compared byte for byte with
// reference files kept in tests/dictionary/reference, which the store made
// of the same lists when it wrote every cell to the file as it changed.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "damaged_dictionaries.h"
#include "dictionary_files.h"
#include "support/generated_words.h"

namespace {

std::vector<std::string> SampleWords() {
  std::vector<std::string> words;
  std::istringstream in(ScratchTree::ReadHost(MORVA_SOURCE_DIR "/examples/dictionary-words.txt"));
  for (std::string line; std::getline(in, line);) words.push_back(line);
  return words;
}

std::string DamagedBytes(const std::string& name) {
  for (const DamagedDictionary& c : DamagedDictionaries())
    if (c.name == name) return c.bytes;
  ADD_FAILURE() << "no damaged dictionary " << name;
  return "";
}

std::vector<std::string> Slice(const std::vector<std::string>& words, std::size_t from,
                               std::size_t to) {
  return {words.begin() + static_cast<std::ptrdiff_t>(from),
          words.begin() + static_cast<std::ptrdiff_t>(to)};
}

struct ReferenceCase {
  const char* file;  // in tests/dictionary/reference
  std::string start;  // the dictionary the words go into; empty for a new one
  std::vector<std::vector<std::string>> lists;  // each added between an open and a close
};

TEST_F(DictionaryTest, DictionariesAreBuiltByteForByteAsBefore) {
  const std::string sample =
      ScratchTree::ReadHost(MORVA_SOURCE_DIR "/examples/distribution/MORVA.DIC");
  const std::vector<std::string> thousands = GeneratedWords(10000);
  // Words of 20 to 30 letters fill a section of 500 cells with a few dozen.
  const std::vector<std::string> longWords = GeneratedWords(150, 20, 30);
  const ReferenceCase cases[] = {
      {"SAMPLE.DIC", "", {SampleWords()}},
      {"R1000.DIC", sample, {Slice(thousands, 0, 1000)}},
      {"R10000.DIC", sample, {thousands}},
      {"SECTIONS.DIC", "", {Slice(longWords, 0, 100), Slice(longWords, 100, 150)}},
      {"POSITION.DIC", DamagedBytes("the user's section names a wrong position"),
       {Slice(thousands, 0, 300)}},
      {"TAIL.DIC", DamagedBytes("cut in the user's header"), {Slice(thousands, 0, 100)}},
  };
  for (const ReferenceCase& c : cases) {
    SCOPED_TRACE(c.file);
    fs::remove(tree.Path("c/T.DIC"));
    if (c.start.empty()) {
      CreateDictionary("C:\\T.DIC");
      CloseDictionary();
    } else {
      WriteDictionary("T.DIC", c.start);
    }
    for (const std::vector<std::string>& list : c.lists) {
      ASSERT_TRUE(OpenDictionary("C:\\T.DIC"));
      for (const std::string& word : list) AddWord(word);
      CloseDictionary();
    }
    const std::string reference =
        ScratchTree::ReadHost(std::string(MORVA_SOURCE_DIR "/tests/dictionary/reference/") + c.file);
    const std::string built = FileBytes("T.DIC");
    ASSERT_FALSE(reference.empty());
    EXPECT_EQ(built.size(), reference.size());
    const auto differ = std::mismatch(built.begin(), built.end(), reference.begin(), reference.end());
    EXPECT_TRUE(built == reference) << "first differs at byte " << differ.first - built.begin();
  }
}

}  // namespace
