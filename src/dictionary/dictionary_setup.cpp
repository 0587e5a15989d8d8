// The dictionary subsystem's part of the installer's start-up.
#include "dictionary/dictionary_setup.h"

#include "console/program_exit.h"
#include "dictionary/dictionary_store.h"
#include "dictionary/user_words.h"

void SetUpDictionaryStore() {
  ResetDictionaryStore();
  ResetUserWords();
  AtProgramExit(CloseDictionary);
}
