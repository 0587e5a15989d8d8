// Looking words up, walking them, and opening files that are damaged.
#include "dictionary_files.h"

namespace {

// Thirty letters, the alphabet once and then its first four again, so that a longer word and a
// 29-letter prefix test both sides of the limit on letters that count.
const std::string kThirtyLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD";

TEST_F(DictionaryTest, IsWordCases) {
  CreateDictionary("C:\\T.DIC");
  // The dictionary stays open from CreateDictionary with no close, so every case below is looked
  // up in the store as it stands in memory.
  for (const std::string word : {"DOG", "CAT", kThirtyLetters.c_str()}) ASSERT_TRUE(AddWord(word));
  struct Case {
    std::string word;
    bool known;
  };
  const Case cases[] = {
      {"", true},        // shorter than two letters: always known
      {"Q", true},
      {"DOG", true},
      {"DO", false},     // a path, not a word
      {"DOGS", false},
      {"DOG'S", true},   // known through DOG
      {"dog's", true},
      {"DOG'S'S", true},
      {"CAT'", false},
      {"cat", true},
      {"Cat", true},
      {kThirtyLetters + "EFG", true},  // only the first 30 letters count
      {kThirtyLetters.substr(0, 29), false},
  };
  // The word is quoted so that a failure of the empty case still shows which case it was.
  for (const Case& c : cases) EXPECT_EQ(IsWord(c.word), c.known) << "'" << c.word << "'";
}

TEST_F(DictionaryTest, WalkListsOpenSectionsDepthFirstWithoutOneLetterWords) {
  CreateDictionary("C:\\T.DIC");
  for (const char* word : {"CATS", "CAT", "CA", "DOG"}) ASSERT_TRUE(AddWord(word));
  // The most recent letter comes first in a list; a word precedes its
  // continuations.
  EXPECT_EQ(Words(), (std::vector<std::string>{"DOG", "CA", "CAT", "CATS"}));
  // With every section closed, EAR needs a new open section; Words() then lists only that section,
  // while Words(true) walks the closed ones too, the newest section first.
  CloseAllSections();
  ASSERT_TRUE(AddWord("EAR"));
  EXPECT_EQ(Words(), (std::vector<std::string>{"EAR"}));
  EXPECT_EQ(Words(true), (std::vector<std::string>{"EAR", "DOG", "CA", "CAT", "CATS"}));
  CloseDictionary();
  // Reopening shows that the closed mark was written to the file and read back.
  ASSERT_TRUE(OpenDictionary("C:\\T.DIC"));
  EXPECT_EQ(Words(), (std::vector<std::string>{"EAR"}));
}

// Nothing of a dictionary closed stays to be taken for the cells of the one
// opened next.
TEST_F(DictionaryTest, ADictionaryOpenedNextHoldsOnlyItsOwnWords) {
  CreateDictionary("C:\\ONE.DIC");
  ASSERT_TRUE(AddWord("CAT"));
  CloseDictionary();
  CreateDictionary("C:\\TWO.DIC");
  ASSERT_TRUE(AddWord("DOG"));
  CloseDictionary();
  ASSERT_TRUE(OpenDictionary("C:\\ONE.DIC"));
  EXPECT_TRUE(IsWord("CAT"));
  // TWO is opened while ONE is still open, with no close between, and CAT must not be found in it.
  ASSERT_TRUE(OpenDictionary("C:\\TWO.DIC"));
  EXPECT_TRUE(IsWord("DOG"));
  EXPECT_FALSE(IsWord("CAT"));
}

TEST_F(DictionaryTest, AFileThatIsMissingOrDoesNotBeginWithASectionDoesNotOpen) {
  RawSection sound;
  sound.cells = {{'A', 0, true, true}};
  const std::string good = SectionsBytes({sound});
  // Gives a copy of the sound bytes with one 32-bit header field overwritten: 69 is used, 73
  // capacity and 82 the section's own offset.
  auto with = [&](int offset, std::int32_t value) {
    std::string bytes = good;
    PutInt(bytes, offset, value);
    return bytes;
  };
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Cutting at 88 leaves the header of 86 bytes and only two bytes of the first 3-byte cell;
  // offset 86 is not the section's own offset of 0.
  const Case cases[] = {
      {"empty", ""},
      {"shorter than a header", good.substr(0, 60)},
      {"a header without a cell", good.substr(0, 88)},
      {"negative capacity", with(73, -1)},
      {"no cell in use", with(69, 0)},
      {"more cells in use than held", with(69, 501)},
      {"header names another offset", with(82, 86)},
  };
  EXPECT_FALSE(OpenDictionary("C:\\NONE.DIC"));
  for (const Case& c : cases) {
    const std::string path = WriteDictionary("BAD.DIC", c.bytes);
    EXPECT_FALSE(OpenDictionary(path)) << c.name;
    // After a failed open no dictionary is open, AddWord refuses, and the file must keep its
    // bytes.
    EXPECT_FALSE(DictionaryOpen()) << c.name;
    EXPECT_FALSE(AddWord("CAT")) << c.name;
    EXPECT_EQ(FileBytes("BAD.DIC"), c.bytes) << c.name;
  }
  // The sound bytes open, so each case above fails only through its one change.
  EXPECT_TRUE(OpenDictionary(WriteDictionary("GOOD.DIC", good)));
}

// Damaged trees: look-ups, walks and inserts stop at what is unsound and
// never leave the section's cells.
TEST_F(DictionaryTest, DamagedTreesNeitherHangNorLeaveTheSection) {
  struct Case {
    const char* name;
    std::vector<RawCell> cells;
    std::vector<std::string> walked;
  };
  const Case cases[] = {
      {"child past the used cells", {{'C', 9, false, true}, {'A', 0, true, true}}, {}},
      {"list without a last sibling", {{'C', 2}, {'A', 0, true}, {'B', 0, true}}, {"CA", "CB"}},
      {"child loops back to the root", {{'C', 2, false, true}, {'A', 1, true, true}, {'B'}},
       {"CA"}},
      {"lists shared by every cell",
       {{'C', 3}, {'D', 3, false, true}, {'A', 5, true}, {'B', 5, true, true},
        {'E', 3, true}, {'F', 3, true, true}},
       {"CA", "CAE", "CAF", "CB"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawSection section;
    section.capacity = 40;
    // Only the given cells are in use, so the cells read past them are just the free ones of the
    // capacity of 40.
    section.used = static_cast<std::int32_t>(c.cells.size());
    section.cells = c.cells;
    const std::string path = WriteDictionary("T.DIC", SectionsBytes({section}));
    ASSERT_TRUE(OpenDictionary(path));
    EXPECT_EQ(Words(), c.walked);
    // The 30 letters follow the C, A and E links round any loop, and the look-up must end and
    // answer false.
    EXPECT_FALSE(IsWord("CAEAEAEAEAEAEAEAEAEAEAEAEAEAEQ"));
    ASSERT_TRUE(AddWord("CABLE"));
    EXPECT_TRUE(IsWord("CABLE"));
    CloseDictionary();
    // The size is unchanged, so CABLE went into the free cells of this same section and no new
    // section was added.
    EXPECT_EQ(FileBytes("T.DIC").size(), 86u + 3 * 40);
  }
}

}  // namespace
