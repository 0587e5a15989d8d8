// User word preservation: the save step of the copy stage and the restore
// step of the main flow, both in InstallDir, reported through the
// installer's file step checks.
#include "dictionary/user_words.h"

#include <string>
#include <vector>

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

// The lines of MORVA.WRD, read to its end; the file is closed again.
std::vector<std::string> ReadWordList() {
  std::vector<std::string> words;
  InText.Assign(InstallFile("MORVA.WRD"));
  CheckIo(kStepWordListName);
  InText.Reset();
  CheckIo(kStepWordList);
  while (!InText.Eof()) {
    words.push_back(InText.ReadLn());
    CheckIo(kStepWordList);
  }
  InText.Close();
  CheckIo(kStepWordList);
  return words;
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
    for (const std::string& word : ReadWordList())
      if (!word.empty()) WriteUserWord(word);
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
  for (const std::string& word : ReadWordList()) AddWord(word);
  // The word list is the only other copy of the words: it goes only once the
  // dictionary that holds them is complete on disk.
  CloseDictionary();
  CheckIo(kStepWordList);
  InText.Erase();
  CheckIo(kStepWordList);
}
