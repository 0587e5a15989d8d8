// Keeping the words that the user added to the old dictionary across an
// installation: they are written to MORVA.WRD before the new MORVA.DIC is
// copied and added to the new dictionary afterwards.
#pragma once

#include <string>

// Set by the first word written to MORVA.WRD; tells RestoreUserWords that
// there is something to restore. False at program start.
extern bool UserWordsSaved;

void ResetUserWords();

// Writes the words of the open sections of InstallDir's MORVA.DIC to
// MORVA.WRD there, after the words of a MORVA.WRD that an earlier run left
// unrestored; leaves no MORVA.WRD when there is none. Does nothing when
// InstallDir holds no dictionary that opens.
void SaveUserWords();

// The visiting procedure of SaveUserWords: one word, one line of MORVA.WRD.
void WriteUserWord(const std::string& word);

// Adds the words of MORVA.WRD to InstallDir's (new) MORVA.DIC and deletes
// MORVA.WRD. Does nothing unless SaveUserWords saved a word.
void RestoreUserWords();
