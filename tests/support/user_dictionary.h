// A dictionary made with the store for a test, as an editor's dictionary
// looks once its user has added words: the base words in a closed section,
// the user's words in an open one after it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dictionary/dictionary_store.h"
#include "dos/dos_start.h"

// Makes the dictionary at a DOS path on the drives of MORVA_DRIVES.
inline void MakeUserDictionary(const std::string& dosPath, const std::vector<std::string>& baseWords,
                               const std::vector<std::string>& userWords) {
  dos::StartDos("");
  ResetDictionaryStore();
  CreateDictionary(dosPath);
  for (const std::string& word : baseWords) ASSERT_TRUE(AddWord(word));
  CloseAllSections();
  for (const std::string& word : userWords) ASSERT_TRUE(AddWord(word));
  CloseDictionary();
}
