// The cells and headers that adding words leaves in the file, byte by byte.
#include "dictionary_files.h"

namespace {

TEST_F(DictionaryTest, NewDictionaryHoldsOneSectionWithTheLetterA) {
  CreateDictionary("C:\\NEW.DIC");
  CloseDictionary();
  const std::string bytes = FileBytes("NEW.DIC");
  ASSERT_EQ(bytes.size(), 86u + 3 * 500u);
  EXPECT_EQ(bytes.substr(0, 30), "\r\n Dictionary 2.0 for MORVA \r\n");
  EXPECT_EQ(bytes.substr(66, 3), "\r\n\x1A");
  EXPECT_EQ(GetInt(bytes, 69), 1);    // used
  EXPECT_EQ(GetInt(bytes, 73), 500);  // capacity
  EXPECT_EQ(GetInt(bytes, 77), 1);    // word count
  EXPECT_EQ(bytes[81], 0);            // open
  EXPECT_EQ(GetInt(bytes, 82), 0);    // its own offset
  EXPECT_EQ(bytes.substr(86, 3), std::string("\x00\x00\xC0", 3));
  for (int i = 2; i <= 500; ++i) EXPECT_EQ(bytes.substr(83 + 3 * i, 3), "\x30\xE6\xC0") << i;
}

struct LayoutCase {
  const char* name;
  std::vector<std::string> before;  // added first, in this order
  std::string word;
  std::vector<RawCell> cells;  // cells 1 on
  int used;
  int wordCount;
};

TEST_F(DictionaryTest, AddingAWordLeavesTheseCells) {
  const LayoutCase cases[] = {
      {"CAT into a new section", {}, "CAT",
       {{'C', 3}, {'A', 0, true, true}, {'A', 4, false, true}, {'T', 0, true, true}}, 4, 2},
      {"CAR goes in front of T", {"CAT"}, "CAR",
       {{'C', 3}, {'A', 0, true, true}, {'A', 4, false, true}, {'R', 0, true, false},
        {'T', 0, true, true}}, 5, 3},
      {"CA only marks the A of CAT", {"CAT"}, "CA",
       {{'C', 3}, {'A', 0, true, true}, {'A', 4, true, true}, {'T', 0, true, true}}, 4, 3},
      {"CATS hangs a chain at the end from the leaf T", {"CAT"}, "CATS",
       {{'C', 3}, {'A', 0, true, true}, {'A', 4, false, true}, {'T', 5, true, true},
        {'S', 0, true, true}}, 5, 3},
      // 1 is outside the alphabet: it is written as A but matches no A.
      {"B1 puts a new A in front of the A of BAT", {"BAT"}, "B1",
       {{'B', 3}, {'A', 0, true, true}, {'A', 0, true, false}, {'A', 5, false, true},
        {'T', 0, true, true}}, 5, 3},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(tree.Path("c/T.DIC"));
    CreateDictionary("C:\\T.DIC");
    for (const std::string& word : c.before) ASSERT_TRUE(AddWord(word));
    CloseDictionary();
    ASSERT_TRUE(OpenDictionary("C:\\T.DIC"));
    EXPECT_TRUE(AddWord(c.word));
    CloseDictionary();

    const std::string bytes = FileBytes("T.DIC");
    for (std::size_t i = 0; i < c.cells.size(); ++i)
      EXPECT_EQ(CellAt(bytes, 0, static_cast<int>(i) + 1), c.cells[i]) << "cell " << i + 1;
    EXPECT_EQ(GetInt(bytes, 69), c.used);
    EXPECT_EQ(GetInt(bytes, 77), c.wordCount);
    ASSERT_TRUE(OpenDictionary("C:\\T.DIC"));
    for (const std::string& word : c.before) EXPECT_TRUE(IsWord(word)) << word;
    EXPECT_TRUE(IsWord(c.word));
    CloseDictionary();
  }
}

TEST_F(DictionaryTest, AKnownWordChangesNothing) {
  CreateDictionary("C:\\T.DIC");
  ASSERT_TRUE(AddWord("DOG"));
  CloseDictionary();
  const std::string before = FileBytes("T.DIC");
  ASSERT_TRUE(OpenDictionary("C:\\T.DIC"));
  EXPECT_FALSE(AddWord("dog"));
  EXPECT_FALSE(AddWord("DOG'S"));
  EXPECT_FALSE(AddWord("X"));
  CloseDictionary();
  EXPECT_EQ(FileBytes("T.DIC"), before);
}

// A section of six cells has five free; CAT takes three, and DOGS no longer
// fits in the two left (the free cells must outnumber the letters).
TEST_F(DictionaryTest, AWordThatDoesNotFitGoesToANewSectionAtTheEnd) {
  RawSection small;
  small.capacity = 6;
  small.cells = {{'A', 0, true, true}};
  const std::string path = WriteDictionary("T.DIC", SectionsBytes({small}));
  const std::string header = FileBytes("T.DIC").substr(0, 69);
  ASSERT_TRUE(OpenDictionary(path));
  ASSERT_TRUE(AddWord("CAT"));
  ASSERT_TRUE(AddWord("DOGS"));
  ASSERT_TRUE(AddWord("EAR"));  // the new section is now the first one tried
  CloseDictionary();

  const std::string bytes = FileBytes("T.DIC");
  const std::size_t second = 86 + 3 * 6;
  ASSERT_EQ(bytes.size(), second + 86 + 3 * 500);
  EXPECT_EQ(GetInt(bytes, 69), 4);  // the small section
  EXPECT_EQ(GetInt(bytes, 77), 2);
  EXPECT_EQ(bytes.substr(second, 69), header);  // the text is carried over
  EXPECT_EQ(GetInt(bytes, second + 69), 8);     // D O G S and E A R, after the A
  EXPECT_EQ(GetInt(bytes, second + 73), 500);
  EXPECT_EQ(GetInt(bytes, second + 77), 3);
  EXPECT_EQ(bytes[second + 81], 0);
  EXPECT_EQ(GetInt(bytes, second + 82), static_cast<std::int32_t>(second));

  ASSERT_TRUE(OpenDictionary(path));
  for (const char* word : {"CAT", "DOGS", "EAR"}) EXPECT_TRUE(IsWord(word)) << word;
  EXPECT_EQ(Words(), (std::vector<std::string>{"EAR", "DOGS", "CAT"}));
}

TEST_F(DictionaryTest, AClosedSectionIsSearchedButNeverWritten) {
  RawSection closed;
  closed.closed = 1;
  closed.used = 4;
  closed.cells = {{'C', 3}, {'A', 0, true, true}, {'A', 4, false, true}, {'T', 0, true, true}};
  const std::string path = WriteDictionary("T.DIC", SectionsBytes({closed}));
  const std::string before = FileBytes("T.DIC");
  ASSERT_TRUE(OpenDictionary(path));
  EXPECT_FALSE(AddWord("CAT"));
  EXPECT_TRUE(AddWord("CAR"));
  CloseDictionary();

  const std::string bytes = FileBytes("T.DIC");
  EXPECT_EQ(bytes.substr(0, before.size()), before);
  EXPECT_EQ(bytes.size(), before.size() + 86 + 3 * 500);
  ASSERT_TRUE(OpenDictionary(path));
  EXPECT_TRUE(IsWord("CAT"));
  EXPECT_TRUE(IsWord("CAR"));
}

}  // namespace
