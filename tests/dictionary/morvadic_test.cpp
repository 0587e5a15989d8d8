// The morvadic tool run as a process on scratch directories.
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>

#include "damaged_dictionaries.h"
#include "dictionary_files.h"
#include "dos/directory_search.h"

namespace {

struct ToolRun {
  int code;
  std::string out;
  std::string err;
};

class MorvadicTest : public DictionaryTest {
 protected:
  // Runs morvadic in the scratch tree's directory c with the given
  // arguments (no shell quoting needed by the tests), after the shell
  // commands of setup.
  ToolRun Tool(const std::string& args, const std::string& setup = "") {
    const std::string command = setup + "cd '" + tree.Path("c").string() + "' && '" MORVA_BINARY_DIR
                                "/tools/morvadic/morvadic' " + args + " >'" +
                                tree.Path("out").string() + "' 2>'" + tree.Path("err").string() +
                                "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, tree.Read("out"), tree.Read("err")};
  }
};

std::string Lines(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += word + '\n';
  return text;
}

std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += " " + word;
  return text;
}

// Every word whose cells are still in a damaged file is listed and known,
// and the tool says what is wrong. A word that needs a new section is added
// only where the section covers nothing that may hold words; otherwise the
// tool refuses and the file stays as it was.
TEST_F(MorvadicTest, DamagedDictionariesLoseNoWordStillInTheFile) {
  for (const DamagedDictionary& c : DamagedDictionaries()) {
    SCOPED_TRACE(c.name);
    tree.Write("c/T.DIC", c.bytes);
    const ToolRun words = Tool("words T.DIC");
    EXPECT_EQ(words.code, 0);
    EXPECT_EQ(words.out, Lines(c.userWords));
    EXPECT_NE(words.err.find(c.damage), std::string::npos) << words.err;
    EXPECT_NE(words.err.find("T.DIC is damaged; read "), std::string::npos) << words.err;

    const ToolRun check = Tool("check T.DIC" + Joined(c.known) + Joined(c.unread));
    EXPECT_EQ(check.code, c.unread.empty() ? 0 : 1);
    EXPECT_EQ(check.out, Lines(c.unread));

    const ToolRun add = Tool("add T.DIC zoom");
    if (c.addRefused) {
      EXPECT_EQ(add.code, 2);
      EXPECT_NE(add.err.find("T.DIC: not changed"), std::string::npos) << add.err;
      EXPECT_TRUE(FileBytes("T.DIC") == c.bytes) << "T.DIC changed";
      continue;
    }
    EXPECT_EQ(add.code, 0) << add.err;
    std::vector<std::string> after = {"ZOOM"};
    after.insert(after.end(), c.userWords.begin(), c.userWords.end());
    EXPECT_EQ(Tool("words T.DIC").out, Lines(after));
    EXPECT_EQ(Tool("check T.DIC zoom" + Joined(c.known) + Joined(c.unread)).out, Lines(c.unread));
  }
}

TEST_F(MorvadicTest, NewMakesTheSectionTheStoreMakes) {
  CreateDictionary("C:\\STORE.DIC");
  CloseDictionary();
  EXPECT_EQ(Tool("new TOOL.DIC").code, 0);
  EXPECT_EQ(FileBytes("TOOL.DIC"), FileBytes("STORE.DIC"));
}

TEST_F(MorvadicTest, WordsAreAddedListedCheckedAndClosed) {
  tree.Write("c/words.txt", "cable\r\n\r\n  Layer \r\nzoom\nlayer\n");
  ASSERT_EQ(Tool("new T.DIC words.txt").code, 0);
  EXPECT_EQ(Tool("words T.DIC").out, "ZOOM\nLAYER\nCABLE\n");

  const ToolRun check = Tool("check T.DIC cable Layer\\'s zooms xref");
  EXPECT_EQ(check.code, 1);
  EXPECT_EQ(check.out, "zooms\nxref\n");
  EXPECT_EQ(Tool("check T.DIC cable zoom").code, 0);

  EXPECT_EQ(Tool("add t.dic xref zoom").code, 0);  // an existing name in any case
  EXPECT_EQ(Tool("words T.DIC").out, "XREF\nZOOM\nLAYER\nCABLE\n");

  EXPECT_EQ(Tool("close T.DIC").code, 0);
  EXPECT_EQ(Tool("words T.DIC").out, "");
  EXPECT_EQ(Tool("words T.DIC --all").out, "XREF\nZOOM\nLAYER\nCABLE\n");
  ASSERT_EQ(Tool("add T.DIC hatch").code, 0);
  EXPECT_EQ(Tool("words T.DIC").out, "HATCH\n");
}

TEST_F(MorvadicTest, RefusesWhatItCannotDoWithExitCode2) {
  ASSERT_EQ(Tool("new T.DIC").code, 0);
  const std::string dictionary = FileBytes("T.DIC");
  tree.Write("c/JUNK.DIC", "not a dictionary");
  tree.Write("c/lower.dic", "made by another program");
  tree.Write("c/bad.txt", "good\nbad word\n");
  struct Case {
    std::string args;
    std::string message;  // part of what standard error says
  };
  const Case cases[] = {
      {"", "no verb given"},
      {"frob T.DIC", "unknown verb \"frob\""},
      {"add T.DIC", "usage: morvadic add FILE WORD..."},
      {"words T.DIC --every", "usage: morvadic words FILE [--all]"},
      {"close T.DIC extra", "usage: morvadic close FILE"},
      {"words NONE.DIC", "NONE.DIC: no such file"},
      {"words nodir/T.DIC", "no such directory"},
      {"words JUNK.DIC", "JUNK.DIC: not a dictionary"},
      {"words DICTIONARY.DIC", "not a DOS 8.3 file name"},
      {"new T.DIC", "T.DIC: exists already"},
      {"new t.dic", "t.dic: exists already"},
      {"new LOWER.DIC", "LOWER.DIC: exists already"},
      {"new NEW.DIC bad.txt", "bad.txt:2: 'bad word'"},
      {"new NEW.DIC none.txt", "none.txt: cannot be read"},
      {"add T.DIC good 3d", "'3d': only A to Z"},
      {"add T.DIC x", "'x': a word has 2 to 30 letters"},
  };
  for (const Case& c : cases) {
    const ToolRun run = Tool(c.args);
    EXPECT_EQ(run.code, 2) << c.args;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << ": " << run.err;
  }
  EXPECT_EQ(FileBytes("T.DIC"), dictionary);
  EXPECT_FALSE(tree.Exists("c/NEW.DIC"));
}

// DOS makes new names in upper case, so a name given in lower case becomes
// its upper-case form, and the tool says so.
TEST_F(MorvadicTest, NewMakesTheNameInUpperCase) {
  const ToolRun lower = Tool("new words.dic");
  EXPECT_EQ(lower.code, 0);
  EXPECT_EQ(lower.err, "morvadic: words.dic: made as WORDS.DIC, since DOS makes new names in upper case\n");
  EXPECT_TRUE(tree.Exists("c/WORDS.DIC"));
  EXPECT_FALSE(tree.Exists("c/words.dic"));
  EXPECT_EQ(Tool("words Words.Dic").code, 0);

  const ToolRun upper = Tool("new UPPER.DIC");
  EXPECT_EQ(upper.code, 0);
  EXPECT_EQ(upper.err, "");
}

// A disk that fills up while words are added: the tool stops with exit code
// 2 and leaves the user's file as it was, neither half rewritten nor half
// made. A file size limit of 2048 bytes stands for the full disk.
TEST_F(MorvadicTest, AFailedWriteLeavesTheFileAsItWas) {
  ASSERT_EQ(Tool("new T.DIC").code, 0);
  ASSERT_EQ(Tool("add T.DIC cat").code, 0);
  const std::string before = FileBytes("T.DIC");
  // CAR moves the T of CAT within the first section; the long words that
  // follow need a second section, which cannot be written.
  std::string words = "car";
  for (char first = 'D'; first <= 'Z'; ++first)
    words.append(" ").append(1, first).append("ABCDEFGHIJKLMNOPQRSTUVWXYZABC");
  const std::string fullDisk = "trap '' XFSZ; ulimit -f 4; ";

  const ToolRun add = Tool("add T.DIC " + words, fullDisk);
  EXPECT_EQ(add.code, 2);
  EXPECT_NE(add.err.find("T.DIC: write failed"), std::string::npos) << add.err;
  EXPECT_TRUE(FileBytes("T.DIC") == before) << "T.DIC changed";

  std::string list = words;
  std::replace(list.begin(), list.end(), ' ', '\n');
  tree.Write("c/words.txt", list);
  EXPECT_EQ(Tool("new NEW.DIC words.txt", fullDisk).code, 2);
  EXPECT_FALSE(tree.Exists("c/NEW.DIC"));
}

// A word list cut short, here by a full disk, is not reported as done.
TEST_F(MorvadicTest, AListThatCannotBeWrittenOutFails) {
  ASSERT_EQ(Tool("new T.DIC").code, 0);
  ASSERT_EQ(Tool("add T.DIC cat dog").code, 0);
  const std::string command = "cd '" + tree.Path("c").string() + "' && '" MORVA_BINARY_DIR
                              "/tools/morvadic/morvadic' words T.DIC >/dev/full 2>/dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

// The edited copy that replaces a file keeps the file's hidden mark.
TEST_F(MorvadicTest, AnEditedFileKeepsItsHiddenMark) {
  ASSERT_EQ(Tool("new T.DIC").code, 0);
  if (dos::SetFileAttributes("C:\\T.DIC", dos::kHidden) != 0)
    GTEST_SKIP() << "the file system keeps no DOS attributes";
  ASSERT_EQ(Tool("add T.DIC cat").code, 0);
  std::uint8_t attributes = 0;
  ASSERT_EQ(dos::GetFileAttributes("C:\\T.DIC", attributes), 0);
  EXPECT_EQ(attributes, dos::kHidden | dos::kArchive);
  EXPECT_EQ(Tool("words T.DIC").out, "CAT\n");
}

// The sample distribution's dictionary is what morvadic makes of the sample
// word list, closed as a shipped dictionary is.
TEST_F(MorvadicTest, SampleDictionaryMatchesItsWordList) {
  fs::copy_file(MORVA_SOURCE_DIR "/examples/dictionary-words.txt", tree.Path("c/words.txt"));
  ASSERT_EQ(Tool("new MORVA.DIC words.txt").code, 0);
  ASSERT_EQ(Tool("close MORVA.DIC").code, 0);
  EXPECT_EQ(FileBytes("MORVA.DIC"),
            ScratchTree::ReadHost(MORVA_SOURCE_DIR "/examples/distribution/MORVA.DIC"));
}

}  // namespace
