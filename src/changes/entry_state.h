// What a host name holds, as the journal records it and the undo checks
// it: nothing, or a directory, a link or a file by its identity (device and
// inode), with a directory's permissions and owner, a link's text, and a
// file's bytes' hash, size, date, permissions, owner and marks
// (host/file_marks.h).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/root.h"

struct XXH3_state_s;

namespace changes {

// The 128-bit hash of a file's bytes (BytesHash).
struct BytesDigest {
  std::uint64_t high = 0, low = 0;
  bool operator==(const BytesDigest&) const = default;
};

struct EntryState {
  enum class Kind { Absent, File, Directory, Link };
  Kind kind = Kind::Absent;
  host::Identity identity;
  struct timespec born {};  // host/place.h BirthOf
  std::uint64_t size = 0;
  struct timespec mtime {};
  mode_t mode = 0;
  uid_t uid = 0;
  gid_t gid = 0;
  std::optional<std::string> marks;  // as stored, when there are any
  BytesDigest hash;                  // of a file's bytes
  std::string linkText;

  // The fields as one line's tail, and back.
  std::string Encode() const;
  static bool Decode(const std::string& text, EntryState& state);
  // Whether two states are one: nothing both; the same directory (by
  // identity and birth), with the same permissions and owner (its date changes with
  // what it holds); a link with the same text; a file with the same bytes,
  // size, date, permissions, owner and marks. A file or a link is the same
  // whatever its identity: an undo of a later run puts one back anew.
  bool operator==(const EntryState& other) const;
};

// The hash of a file's bytes, whatever pieces they come in: XXH3 with 128
// bits (libxxhash), fast enough to keep pace with the disk and wide enough
// that a file changed since cannot pass for the same one by chance.
class BytesHash {
 public:
  BytesHash();
  void Add(const char* data, std::size_t count);
  BytesDigest Value() const;

 private:
  struct Free {
    void operator()(XXH3_state_s* state) const;
  };
  std::unique_ptr<XXH3_state_s, Free> state_;
};

// What was last read of a file's bytes: while the file is the same one, of
// the same size and date, its bytes need not be read again.
struct KnownBytes {
  dev_t device = 0;
  ino_t inode = 0;
  std::uint64_t size = 0;
  struct timespec mtime {};
  BytesDigest hash;
};

// Reads what a resolved name holds (the name itself, never where a link
// leads). With copyTo, a file's bytes are also written to that descriptor;
// with known, they are read only when the file is not the one known, which
// is then updated. False when the host cannot tell.
bool ReadEntryState(const host::Target& target, EntryState& state, int copyTo = -1,
                    KnownBytes* known = nullptr);

}  // namespace changes
