// Saving the user's words before a new dictionary is installed and adding
// them back afterwards, run in-process inside the installer's dialogue.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogue/dialogue.h"
#include "dictionary/damaged_dictionaries.h"
#include "dialogue/run_state.h"
#include "dictionary/dictionary_store.h"
#include "dictionary/user_words.h"
#include "dos/dos_start.h"
#include "installer/main_flow.h"
#include "support/file_size_limit.h"
#include "support/installer_run.h"
#include "support/user_dictionary.h"

namespace {

// The installer's drives, with the editor's directory C:\MORVA made.
class UserWordsTest : public ::testing::Test {
 protected:
  InstallerTree tree;

  void SetUp() override { tree.Dir("c/MORVA"); }

  // Makes C:\MORVA\<name> with a closed section of base words and an open
  // section of user words (none when userWords is empty).
  void MakeDictionary(const std::string& name, const std::vector<std::string>& baseWords,
                      const std::vector<std::string>& userWords) {
    MakeUserDictionary("C:\\MORVA\\" + name, baseWords, userWords);
  }

  // Runs steps of the installer after its start-up, with C:\MORVA as the
  // editor's directory; gives the exit code.
  int RunInstallerSteps(const std::function<void()>& steps) {
    return RunInInstaller(tree, "", steps).exitCode;
  }

  std::vector<std::string> WordsOf(const std::string& name, bool includeClosed = false) {
    dos::StartDos("");
    ResetDictionaryStore();
    std::vector<std::string> words;
    EXPECT_TRUE(OpenDictionary("C:\\MORVA\\" + name));
    WalkWords([&](const std::string& word) { words.push_back(word); }, includeClosed);
    CloseDictionary();
    return words;
  }
};

TEST_F(UserWordsTest, NothingIsSavedWithoutUserWords) {
  struct Case {
    const char* name;
    std::vector<std::string> baseWords;
    bool dictionary;
  };
  const Case cases[] = {
      {"no old dictionary", {}, false},
      {"only the one-letter word of a new section", {}, true},
      {"no open section", {"DOG", "CAT"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(tree.Path("c/MORVA/MORVA.DIC"));
    if (c.dictionary) {
      if (c.baseWords.empty()) {
        MakeDictionary("MORVA.DIC", {}, {});
        // Reopen the new section that CloseAllSections closed.
        std::string bytes = tree.Read("c/MORVA/MORVA.DIC");
        bytes[81] = 0;
        tree.Write("c/MORVA/MORVA.DIC", bytes);
      } else {
        MakeDictionary("MORVA.DIC", c.baseWords, {});
      }
    }
    bool saved = true;
    EXPECT_EQ(RunInstallerSteps([&] {
                SaveUserWords();
                saved = UserWordsSaved;
                RestoreUserWords();
              }),
              0);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(tree.Exists("c/MORVA/MORVA.WRD"));
  }
}

TEST_F(UserWordsTest, UserWordsAreSavedAndRestoredIntoTheNewDictionary) {
  MakeDictionary("MORVA.DIC", {"DOG"}, {"cad", "layer"});
  EXPECT_EQ(RunInstallerSteps(SaveUserWords), 0);
  EXPECT_EQ(InstallerRun::Row(3),
            " Dictionary MORVA.DIC exists, checking for user added words.");
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.WRD"), DosLines({"LAYER", "CAD"}));

  MakeDictionary("MORVA.DIC", {"ZOOM"}, {});  // the copy stage's new dictionary
  EXPECT_EQ(RunInstallerSteps([] {
              UserWordsSaved = true;
              RestoreUserWords();
            }),
            0);
  EXPECT_EQ(InstallerRun::Row(3), " Restoring user words to new MORVA.DIC dictionary.");
  EXPECT_FALSE(tree.Exists("c/MORVA/MORVA.WRD"));
  EXPECT_EQ(WordsOf("MORVA.DIC"), (std::vector<std::string>{"CAD", "LAYER"}));
  EXPECT_EQ(WordsOf("MORVA.DIC", true), (std::vector<std::string>{"CAD", "LAYER", "ZOOM"}));
}

// Every user word that a damaged old dictionary still holds is saved, and
// the old dictionary is left as it was.
TEST_F(UserWordsTest, EveryWordADamagedDictionaryHoldsIsSaved) {
  for (const DamagedDictionary& c : DamagedDictionaries()) {
    SCOPED_TRACE(c.name);
    fs::remove(tree.Path("c/MORVA/MORVA.WRD"));
    tree.Write("c/MORVA/MORVA.DIC", c.bytes);
    bool saved = false;
    EXPECT_EQ(RunInstallerSteps([&] {
                SaveUserWords();
                saved = UserWordsSaved;
              }),
              0);
    EXPECT_EQ(saved, !c.userWords.empty());
    if (c.userWords.empty()) EXPECT_FALSE(tree.Exists("c/MORVA/MORVA.WRD"));
    else EXPECT_EQ(tree.Read("c/MORVA/MORVA.WRD"), DosLines(c.userWords));
    EXPECT_TRUE(tree.Read("c/MORVA/MORVA.DIC") == c.bytes) << "MORVA.DIC changed";
  }
}

TEST_F(UserWordsTest, WordsTheNewDictionaryKnowsAreNotAddedAgain) {
  MakeDictionary("MORVA.DIC", {"DOG", "CAT"}, {});
  tree.Write("c/MORVA/MORVA.WRD", DosLines({"DOG'S", "", "CAT", "HATCH"}));
  EXPECT_EQ(RunInstallerSteps([] {
              UserWordsSaved = true;
              RestoreUserWords();
            }),
            0);
  EXPECT_EQ(WordsOf("MORVA.DIC"), (std::vector<std::string>{"HATCH"}));
  EXPECT_FALSE(tree.Exists("c/MORVA/MORVA.WRD"));
}

TEST_F(UserWordsTest, ANewDictionaryThatDoesNotOpenLeavesTheWordList) {
  tree.Write("c/MORVA/MORVA.DIC", "not a dictionary");
  tree.Write("c/MORVA/MORVA.WRD", DosLines({"HATCH"}));
  EXPECT_EQ(RunInstallerSteps([] {
              UserWordsSaved = true;
              RestoreUserWords();
            }),
            0);
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.WRD"), DosLines({"HATCH"}));
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.DIC"), "not a dictionary");
}

TEST_F(UserWordsTest, AFailedWriteOfTheWordListStopsWithStepCode26) {
  MakeDictionary("MORVA.DIC", {"DOG"}, {"CAD", "LAYER", "HATCH"});
  const std::string oldDictionary = tree.Read("c/MORVA/MORVA.DIC");
  bool returned = false;
  EXPECT_EQ(RunInstallerSteps([&] {
              FileSizeLimit full(4);
              SaveUserWords();
              returned = true;
            }),
            kExitFileError);
  EXPECT_FALSE(returned);
  EXPECT_EQ(InstallerRun::Row(1), " Sorry, MORVAIN has been aborted: File error 26.");
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.DIC"), oldDictionary);
  EXPECT_FALSE(tree.Exists("c/MORVA/MORVA.WRD"));
}

// The new dictionary's only section is closed, so the first restored word
// needs a new section, which the full disk does not take: the run stops with
// step code 26 and the word list stays with every saved word.
TEST_F(UserWordsTest, AFailedWriteWhileRestoringKeepsTheWordList) {
  MakeDictionary("MORVA.DIC", {"DOG"}, {});
  const std::string wordList = DosLines({"CAD", "LAYER", "HATCH"});
  tree.Write("c/MORVA/MORVA.WRD", wordList);
  bool returned = false;
  EXPECT_EQ(RunInstallerSteps([&] {
              UserWordsSaved = true;
              FileSizeLimit full(2048);
              RestoreUserWords();
              returned = true;
            }),
            kExitFileError);
  EXPECT_FALSE(returned);
  EXPECT_EQ(InstallerRun::Row(1), " Sorry, MORVAIN has been aborted: File error 26.");
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.WRD"), wordList);
  EXPECT_EQ(WordsOf("MORVA.DIC", true), (std::vector<std::string>{"DOG"}));
}

// A run whose restore failed leaves its words only in MORVA.WRD, beside a
// new dictionary without them; the next run saves them again with the words
// of that dictionary, instead of replacing the list.
TEST_F(UserWordsTest, AWordListLeftByAnEarlierRunIsCarriedIntoTheNext) {
  MakeDictionary("MORVA.DIC", {"DOG"}, {"CAD"});
  tree.Write("c/MORVA/MORVA.WRD", DosLines({"LAYER", "", "HATCH"}));
  EXPECT_EQ(RunInstallerSteps(SaveUserWords), 0);
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.WRD"), DosLines({"LAYER", "HATCH", "CAD"}));

  MakeDictionary("MORVA.DIC", {"ZOOM"}, {});
  EXPECT_EQ(RunInstallerSteps([] {
              UserWordsSaved = true;
              RestoreUserWords();
            }),
            0);
  EXPECT_EQ(WordsOf("MORVA.DIC", true), (std::vector<std::string>{"CAD", "HATCH", "LAYER", "ZOOM"}));
  EXPECT_FALSE(tree.Exists("c/MORVA/MORVA.WRD"));
}

// The exit action closes a dictionary left open by any way out, writing its
// changes back.
TEST_F(UserWordsTest, AnAbortWithTheDictionaryOpenWritesItBack) {
  const std::function<void()> aborts[] = {
      [] { QuitInstaller(1, kExitFileError); },
      [] {
        char character;
        ReadKeyCode(character);  // the key script is used up
      },
  };
  for (const auto& abort : aborts) {
    MakeDictionary("MORVA.DIC", {}, {});
    RunInstallerSteps([&] {
      ASSERT_TRUE(OpenDictionary("C:\\MORVA\\MORVA.DIC"));
      ASSERT_TRUE(AddWord("CAD"));
      abort();
    });
    const std::string bytes = tree.Read("c/MORVA/MORVA.DIC");
    const std::size_t second = 86 + 3 * 500;  // the first section is closed: CAD goes to a new one
    ASSERT_EQ(bytes.size(), 2 * second);
    EXPECT_EQ(bytes[second + 69], 4);  // used: A, C, A, D
    EXPECT_EQ(bytes[second + 77], 2);  // word count
    EXPECT_EQ(WordsOf("MORVA.DIC"), (std::vector<std::string>{"CAD"}));
  }
}

}  // namespace
