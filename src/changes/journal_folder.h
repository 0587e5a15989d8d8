// The folder that holds the runs' journals: $XDG_STATE_HOME/morva/journal,
// by default ~/.local/state/morva/journal (the home directory from the
// password file where HOME is unset). Everything in it is reached through
// its handle. Its own two folders, morva and journal, are opened one at a
// time without following a link, and used only when they are the running
// user's and no one else may enter them (mode 0700): a journal holds the
// old bytes of the user's files, and a folder someone else controls could
// lead the journal, its pruning or an undo anywhere.
#pragma once

#include <string>
#include <vector>

#include "host/fd.h"

namespace changes {

// The folder's host path, for messages; empty when there is no home.
std::string JournalFolderPath();

// Opens the folder, making what is missing of it when asked to. An invalid
// Fd when it cannot be used, with why in problem (nothing, when it is
// simply not there and is not to be made).
host::Fd OpenJournalFolder(bool make, std::string& problem);

// The names of a program's run folders in the folder, newest first: only
// names that a run gives its folder ("20261213T140211.123456789-4242-
// morvain").
std::vector<std::string> RunFoldersOf(int folderFd, const std::string& program);

// The name a run started at now by this process gives its folder.
std::string NewRunFolderName(const std::string& program);

// Removes a run folder named in the folder: the journal and the old bytes
// it holds, nothing else, and the folder when that leaves it empty.
void RemoveRunFolder(int folderFd, const std::string& name);

}  // namespace changes
