// Snapshots of host directories as DOS sees them: the entries with valid 8.3
// names and whether each is a directory. One directory visit makes several
// searches (three exact names, then "*.*"); they share one snapshot, which is
// reused while the directory is unchanged. An entry's attributes, date and
// size are read from the host only when a search asks for them, so a walk
// that needs names and directories alone reads little more than the
// directories themselves. A snapshot keeps its directory open, and every
// question about an entry is asked through that handle.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/fd.h"
#include "host/place.h"

namespace dos {

struct DirectoryListing {
  struct Entry {
    std::string dosName;     // upper case
    std::string hostName;    // as the host spells it
    bool directory = false;  // from the entry's type
    bool link = false;       // a symbolic link that DOS follows (host/root.h)
    // Read from the host when first asked for (EntryAttr, EntryTime,
    // EntrySize); the stat is held apart, so that the entries a walk sorts
    // and never asks about stay small. A link's is read with the listing.
    mutable std::optional<std::uint8_t> attr;
    mutable std::unique_ptr<struct stat> info;
  };
  host::Fd dir;              // the directory, open for reading
  std::vector<Entry> entries;  // sorted by DOS name, one entry per DOS name
  host::Identity identity;
  struct timespec modified {};
  struct timespec readAt {};
};

namespace detail {

// The snapshot of an open directory (any handle, O_PATH too), read anew only
// when the directory has changed since (or changed too shortly before the
// snapshot to be sure). Null when the directory cannot be read.
std::shared_ptr<const DirectoryListing> ListingAt(int dirFd);
// The same for a directory opened for reading, which the snapshot takes
// over (or closes, when a snapshot is still good). The directory's stat is
// read here unless the caller has it.
std::shared_ptr<const DirectoryListing> ListingOf(host::Fd dir, const struct stat* dirInfo = nullptr);

// The snapshot of a subdirectory entry of a snapshot, following a link
// entry to where it leads. The walk that asked for its attributes has it
// open already.
std::shared_ptr<const DirectoryListing> SubdirectoryListing(const DirectoryListing& listing,
                                                            const DirectoryListing::Entry& entry);

// Reads the entries of an open directory as a snapshot holds them: valid
// 8.3 names only, links followed by the link rule, sorted by DOS name, one
// entry per DOS name. Touches nothing shared but the drive map, which it
// reads, so another thread may call it while the drive map stays as it is.
void ReadEntries(int dirFd, std::vector<DirectoryListing::Entry>& entries);

// Drops the snapshot of a directory the layer has just changed.
void ForgetSnapshot(int dirFd);
void ForgetAllSnapshots();
// Counts the changes the layer has made (every ForgetSnapshot and
// ForgetAllSnapshots), for what is remembered beside the snapshots.
std::size_t LayerChanges();
// Starts the count of host directory reads again (HostDirectoryReads).
void ResetDirectoryReads();

// The entry of a DOS name (upper case, 8.3) in a snapshot, or null.
const DirectoryListing::Entry* ListingEntry(const DirectoryListing& listing,
                                            const std::string& dosName);

// What DOS tells of an entry of a snapshot, read from the host at the first
// question. An entry that has gone since shows as an empty archived file or a
// bare directory.
std::uint8_t EntryAttr(const DirectoryListing& listing, const DirectoryListing::Entry& entry);
std::uint32_t EntryTime(const DirectoryListing& listing, const DirectoryListing::Entry& entry);
std::int32_t EntrySize(const DirectoryListing& listing, const DirectoryListing::Entry& entry);
// The host's identity of what an entry leads to; false when it has gone.
bool EntryIdentity(const DirectoryListing& listing, const DirectoryListing::Entry& entry,
                   host::Identity& identity);

}  // namespace detail
}  // namespace dos
