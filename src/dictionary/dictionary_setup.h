// Setting up the spelling dictionary subsystem when the installer starts.
#pragma once

// Resets the dictionary store (letter codes, no open dictionary) and the
// saved-words flag, and registers the exit action that closes a dictionary
// still open when the program ends, writing its changes back, however it
// ends.
void SetUpDictionaryStore();
