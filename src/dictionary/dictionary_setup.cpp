// The dictionary subsystem's part of the installer's start-up.
#include "dictionary/dictionary_setup.h"

#include "dictionary/dictionary_store.h"
#include "dictionary/user_words.h"
#include "platform/program.h"

void SetUpDictionaryStore() {
  ResetDictionaryStore();
  ResetUserWords();
  AtProgramExit(CloseDictionary);
}
