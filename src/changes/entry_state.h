// What a host name holds, as the journal records it and the undo checks
// it: nothing, or a directory, a link or a file by its identity (device and
// inode), with a directory's permissions and owner, a link's text, and a
// file's bytes' hash, size, date, permissions, owner and marks
// (host/file_marks.h).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "host/root.h"

namespace changes {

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
  std::uint64_t hash = 0;            // of a file's bytes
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

// A fast hash of a file's bytes, eight at a time, whatever pieces they come
// in: enough to tell that a file was changed since, with its size and date.
class BytesHash {
 public:
  void Add(const char* data, std::size_t count);
  std::uint64_t Value() const;

 private:
  void Mix();
  std::uint64_t lanes_[4] = {0xCBF29CE484222325ull, 0x84222325CBF29CE4ull, 1, 2};
  std::uint64_t words_ = 0;   // whole words mixed
  std::uint64_t word_ = 0;    // the word being filled
  std::size_t filled_ = 0;    // its bytes so far
};

// What was last read of a file's bytes: while the file is the same one, of
// the same size and date, its bytes need not be read again.
struct KnownBytes {
  dev_t device = 0;
  ino_t inode = 0;
  std::uint64_t size = 0;
  struct timespec mtime {};
  std::uint64_t hash = 0;
};

// Reads what a resolved name holds (the name itself, never where a link
// leads). With copyTo, a file's bytes are also written to that descriptor;
// with known, they are read only when the file is not the one known, which
// is then updated. False when the host cannot tell.
bool ReadEntryState(const host::Target& target, EntryState& state, int copyTo = -1,
                    KnownBytes* known = nullptr);

}  // namespace changes
