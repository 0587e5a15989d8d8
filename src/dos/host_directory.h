// Snapshots of host directories as DOS sees them: the entries with valid 8.3
// names, their attributes, dates and sizes. One directory visit makes several
// searches (three exact names, then "*.*"); they share one snapshot, which is
// reused while the directory is unchanged.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace dos {

struct DirectoryListing {
  struct Entry {
    std::string dosName;   // upper case
    std::string hostName;  // as the host spells it
    std::uint8_t attr = 0;
    std::uint32_t time = 0;
    std::int32_t size = 0;
  };
  std::vector<Entry> entries;  // sorted by DOS name, one entry per DOS name
  dev_t device = 0;
  ino_t inode = 0;
  struct timespec modified {};
  struct timespec readAt {};
};

namespace detail {

// The snapshot of a host directory, read anew only when the directory has
// changed since (or changed too shortly before the snapshot to be sure).
// Null when the directory cannot be read.
std::shared_ptr<const DirectoryListing> SnapshotOf(const std::string& hostDir);

// Drops the snapshot of a directory the layer has just changed.
void ForgetSnapshot(const std::string& hostDir);
void ForgetAllSnapshots();
// Starts the count of host directory reads again (HostDirectoryReads).
void ResetDirectoryReads();

// Finds the host entry that a DOS name (upper case, 8.3) stands for in a host
// directory: the name spelled in upper case when the host has it, else the
// entry whose name matches case-insensitively. Fills the entry's stat
// (symbolic links followed). False when there is none.
bool LookupHostName(const std::string& hostDir, const std::string& dosName,
                    std::string& hostName, struct stat& info);

std::string JoinHost(const std::string& hostDir, const std::string& name);

}  // namespace detail
}  // namespace dos
