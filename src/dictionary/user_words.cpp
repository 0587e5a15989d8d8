// User word preservation: the save step of the copy stage and the restore
// step of the main flow, both in InstallDir, reported through the
// installer's file step checks.
#include "dictionary/user_words.h"

#include <functional>
#include <string>

#include "common/paths.h"
#include "console/screen.h"
#include "dialogue/dialogue.h"
#include "dialogue/run_state.h"
#include "dictionary/dictionary_store.h"
#include "dos/io_result.h"

bool UserWordsSaved = false;

namespace {

constexpr int kStepWordListName = 25;
constexpr int kStepWordList = 26;

constexpr char kCheckingText[] = " Dictionary MORVA.DIC exists, checking for user added words.";
constexpr char kRestoringText[] = " Restoring user words to new MORVA.DIC dictionary.";

std::string InstallFile(const char* name) { return WithBackslash(RunState.InstallDir) + name; }

// Gives take each line of MORVA.WRD as it is read, to its end; the file is
// closed again. No more than a line is held, so a list of any length, a
// list of a great many empty lines too, costs the memory of one line.
void ReadWordList(const std::function<void(const std::string& word)>& take) {
  InText.Assign(InstallFile("MORVA.WRD"));
  CheckIo(kStepWordListName);
  InText.Reset();
  CheckIo(kStepWordList);
  while (!InText.Eof()) {
    const std::string word = InText.ReadLn();
    CheckIo(kStepWordList);
    take(word);
  }
  InText.Close();
  CheckIo(kStepWordList);
}

}  // namespace

void ResetUserWords() { UserWordsSaved = false; }

void SaveUserWords() {
  if (!OpenDictionary(InstallFile("MORVA.DIC"))) return;
  const bool earlierList = FileExists(InstallFile("MORVA.WRD"));
  OutText.Assign(InstallFile("MORVA.WRD"));
  CheckIo(kStepWordListName);
  OutText.Rewrite();
  CheckIo(kStepWordList);
  ClearBody(0);
  crt::Write(kCheckingText);
  // A word list that is already there was left by an earlier run that
  // could not put its words back into the dictionary: they exist nowhere
  // else, so they go into the new list first.
  if (earlierList) {
    ReadWordList([](const std::string& word) {
      if (!word.empty()) WriteUserWord(word);
    });
  }
  WalkWords(WriteUserWord);
  OutText.Close();
  CheckIo(kStepWordList);
  CloseDictionary();
  if (!UserWordsSaved) {
    OutText.Erase();
    dos::IoResult();  // a word list that stays behind empty does no harm
  }
}

// A word that cannot be written would be lost once the new dictionary
// replaces the old one, so a failed write ends the installer here, while the
// old dictionary is still in place.
void WriteUserWord(const std::string& word) {
  OutText.WriteLn(word);
  CheckIo(kStepWordList);
  UserWordsSaved = true;
}

void RestoreUserWords() {
  if (!UserWordsSaved) return;
  if (!OpenDictionary(InstallFile("MORVA.DIC"))) return;
  ClearBody(0);
  crt::Write(kRestoringText);
  ReadWordList([](const std::string& word) { AddWord(word); });
  // The word list is the only other copy of the words: it goes only once the
  // dictionary that holds them is complete on disk.
  CloseDictionary();
  CheckIo(kStepWordList);
  InText.Erase();
  CheckIo(kStepWordList);
}
