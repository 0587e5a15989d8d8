// Snapshots of host directories as DOS sees them: the entries with valid 8.3
// names and whether each is a directory. One directory visit makes several
// searches (three exact names, then "*.*"); they share one snapshot, which is
// reused while the directory is unchanged. An entry's attributes, date and
// size are read from the host only when a search asks for them, so a walk
// that needs names and directories alone reads little more than the
// directories themselves.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dos {

struct DirectoryListing {
  struct Entry {
    std::string dosName;     // upper case
    std::string hostName;    // as the host spells it
    bool directory = false;  // from the entry's type
    // Read from the host when first asked for (EntryAttr, EntryTime,
    // EntrySize); the stat is held apart, so that the entries a walk sorts
    // and never asks about stay small.
    mutable std::optional<std::uint8_t> attr;
    mutable std::unique_ptr<struct stat> info;
  };
  std::string hostDir;
  std::vector<Entry> entries;  // sorted by DOS name, one entry per DOS name
  dev_t device = 0;
  ino_t inode = 0;
  struct timespec modified {};
  struct timespec readAt {};
};

namespace detail {

// The snapshot of a host directory, read anew only when the directory has
// changed since (or changed too shortly before the snapshot to be sure).
// Null when the directory cannot be read. The second form takes the stat of
// the directory that the caller has just read.
std::shared_ptr<const DirectoryListing> SnapshotOf(const std::string& hostDir);
std::shared_ptr<const DirectoryListing> SnapshotOf(const std::string& hostDir,
                                                   const struct stat& dirInfo);

// The same for a directory whose path is not yet known to lead anywhere:
// it is opened, and its identity and time are taken from the open
// directory, so that a directory read for the first time costs no separate
// look. Null when it cannot be opened.
std::shared_ptr<const DirectoryListing> OpenSnapshot(const std::string& hostDir);

// Drops the snapshot of a directory the layer has just changed.
void ForgetSnapshot(const std::string& hostDir);
void ForgetAllSnapshots();
// Counts the changes the layer has made (every ForgetSnapshot and
// ForgetAllSnapshots), for what is remembered beside the snapshots.
std::size_t LayerChanges();
// Starts the count of host directory reads again (HostDirectoryReads).
void ResetDirectoryReads();

// The entry of a DOS name (upper case, 8.3) in a snapshot, or null.
const DirectoryListing::Entry* ListingEntry(const DirectoryListing& listing,
                                            const std::string& dosName);

// Finds the host entry that a DOS name (upper case, 8.3) stands for in a host
// directory: the name spelled in upper case when the host has it, else the
// entry whose name matches case-insensitively. Fills the entry's stat
// (symbolic links followed). False when there is none.
bool LookupHostName(const std::string& hostDir, const std::string& dosName,
                    std::string& hostName, struct stat& info);

// What DOS tells of an entry of a snapshot, read from the host at the first
// question. An entry that has gone since shows as an empty archived file or a
// bare directory.
std::uint8_t EntryAttr(const DirectoryListing& listing, const DirectoryListing::Entry& entry);
std::uint32_t EntryTime(const DirectoryListing& listing, const DirectoryListing::Entry& entry);
std::int32_t EntrySize(const DirectoryListing& listing, const DirectoryListing::Entry& entry);

std::string JoinHost(const std::string& hostDir, const std::string& name);

}  // namespace detail
}  // namespace dos
