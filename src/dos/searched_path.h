// Which host directory a directory search names, found the quick way along
// the path a walk of searches is on: a walk searches a directory several
// times in a row and then each of its subdirectories, so the directory or
// its parent has most often just been searched.
#pragma once

#include <memory>
#include <string>

#include "dos/directory_snapshot.h"

namespace dos::detail {

// The snapshot of the directory that a search pattern ("C:\ACAD\*.*")
// names, with the pattern's name part (8.3, wildcards kept) and whether the
// directory is a subdirectory (it then has the dot entries). Null when DOS
// cannot reach or read the directory, or the name part is no name.
std::shared_ptr<const DirectoryListing> SearchedListing(const std::string& pattern,
                                                        std::string& name, bool& subdirectory);

}  // namespace dos::detail
