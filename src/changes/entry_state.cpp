// Entry states, their spelling in the journal, and the hash of a file's
// bytes.
#include "changes/entry_state.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "changes/journal_text.h"
#include "host/fd.h"
#include "host/file_marks.h"

namespace changes {
namespace {

constexpr std::uint64_t kHashPrime = 0x9E3779B97F4A7C15ull;

// One step of the hash: the word is folded in by xor and multiply, then the high bits are shifted
// down over the low ones so they reach later multiplies.
std::uint64_t MixWord(std::uint64_t hash, std::uint64_t word) {
  hash = (hash ^ word) * kHashPrime;
  return hash ^ (hash >> 29);
}

}  // namespace

// Any split of the same bytes gives the same result, because word n always goes to lane n mod 4 on
// either path: 40 fresh bytes take one 32-byte fast pass (words_ becomes 4), then the last 8 fill
// word_ and Mix sends it to lane 0, just as five 8-byte calls would.
void BytesHash::Add(const char* data, std::size_t count) {
  // Four lanes of whole words straight from the bytes, as a file's blocks
  // come: the lanes do not wait on each other.
  if (filled_ == 0 && words_ % 4 == 0) {
    // Taken only with no word half filled and the next word due at lane 0, so the lanes match what
    // Mix would pick.
    for (; count >= 4 * sizeof word_; data += 4 * sizeof word_, count -= 4 * sizeof word_) {
      std::uint64_t words[4];
      std::memcpy(words, data, sizeof words);
      for (int lane = 0; lane < 4; ++lane) lanes_[lane] = MixWord(lanes_[lane], words[lane]);
      words_ += 4;
    }
  }
  // The remainder, fewer than 32 bytes after the fast path or everything otherwise, fills word_ in
  // order and mixes each word as it completes.
  while (count > 0) {
    const std::size_t take = std::min(count, sizeof word_ - filled_);
    std::memcpy(reinterpret_cast<char*>(&word_) + filled_, data, take);
    filled_ += take;
    data += take;
    count -= take;
    if (filled_ == sizeof word_) Mix();
  }
}

// Works on a copy, so bytes may still be added afterwards. A partial last word is mixed with its
// unfilled bytes zero, and the tail's byte count is mixed in as well, so "ab" and "ab" plus a zero
// byte, which pad to the same word, still differ.
std::uint64_t BytesHash::Value() const {
  BytesHash end = *this;
  const std::uint64_t tail = end.filled_;
  if (end.filled_ > 0) end.Mix();
  std::uint64_t hash = MixWord(end.words_, tail);
  for (const std::uint64_t lane : end.lanes_) hash = MixWord(hash, lane);
  return hash;
}

// Sends the full word to the lane its index picks, then clears word_ so the next word, or a
// zero-padded tail, starts from zero bytes.
void BytesHash::Mix() {
  lanes_[words_ % 4] = MixWord(lanes_[words_ % 4], word_);
  ++words_;
  word_ = 0;
  filled_ = 0;
}

// Space-separated fields in the order Decode reads them: kind, device, inode, birth, then a link's
// hex text or a file's size and date, then permissions, owner and group; a file ends with its
// 16-digit hash and "-" for no marks or "=" joined to their hex.
std::string EntryState::Encode() const {
  // Built by appending to one string, which GCC 12's optimiser does not
  // take for an overlapping copy.
  std::string text;
  auto field = [&](const std::string& value) {
    if (!text.empty()) text += ' ';
    text += value;
  };
  switch (kind) {
    case Kind::Absent: return "absent";
    case Kind::Directory: field("dir"); break;
    case Kind::Link: field("link"); break;
    case Kind::File: field("file"); break;
  }
  field(std::to_string(static_cast<unsigned long long>(identity.device)));
  field(std::to_string(static_cast<unsigned long long>(identity.inode)));
  field(TimeText(born));
  if (kind == Kind::Link) {
    field(Hex(linkText));
    return text;
  }
  if (kind == Kind::File) {
    field(std::to_string(size));
    field(TimeText(mtime));
  }
  field(std::to_string(mode));
  field(std::to_string(uid));
  field(std::to_string(gid));
  if (kind == Kind::Directory) return text;
  char hashText[17];
  std::snprintf(hashText, sizeof hashText, "%016llx", static_cast<unsigned long long>(hash));
  field(hashText);
  if (!marks) {
    field("-");
    return text;
  }
  text += " =";
  text += Hex(*marks);
  return text;
}

// The state is reset first, so a failed decode leaves nothing of an earlier one. Each form must
// end exactly after its last field, and any other kind word fails.
bool EntryState::Decode(const std::string& text, EntryState& state) {
  std::istringstream in(text);
  std::string kind;
  in >> kind;
  state = EntryState{};
  std::string rest;
  auto ended = [&] { return !(in >> rest); };
  if (kind == "absent") return ended();
  unsigned long long device = 0, inode = 0;
  if (!(in >> device >> inode >> state.born.tv_sec >> state.born.tv_nsec)) return false;
  state.identity = {static_cast<dev_t>(device), static_cast<ino_t>(inode)};
  if (kind == "dir") {
    state.kind = Kind::Directory;
    return (in >> state.mode >> state.uid >> state.gid) && ended();
  }
  if (kind == "link") {
    state.kind = Kind::Link;
    std::string hex;
    return (in >> hex) && Unhex(hex, state.linkText) && ended();
  }
  if (kind != "file") return false;
  state.kind = Kind::File;
  std::string hashText, marksText;
  if (!(in >> state.size >> state.mtime.tv_sec >> state.mtime.tv_nsec >> state.mode >> state.uid >>
        state.gid >> hashText >> marksText) ||
      !ended())
    return false;
  char* end = nullptr;
  state.hash = std::strtoull(hashText.c_str(), &end, 16);
  // The hash must be exactly 16 hex digits, all of them consumed by strtoull.
  if (hashText.size() != 16 || *end != '\0') return false;
  if (marksText == "-") return true;
  std::string marks;
  if (marksText[0] != '=' || !Unhex(marksText.substr(1), marks)) return false;
  state.marks = marks;
  return true;
}

bool EntryState::operator==(const EntryState& other) const {
  if (kind != other.kind) return false;
  switch (kind) {
    case Kind::Absent:
      return true;
    case Kind::Directory:
      return identity == other.identity && born.tv_sec == other.born.tv_sec && born.tv_nsec == other.born.tv_nsec &&
             mode == other.mode && uid == other.uid && gid == other.gid;
    case Kind::Link:
      return linkText == other.linkText;
    case Kind::File:
      return size == other.size && mtime.tv_sec == other.mtime.tv_sec &&
             mtime.tv_nsec == other.mtime.tv_nsec && mode == other.mode && uid == other.uid &&
             gid == other.gid && hash == other.hash && marks == other.marks;
  }
  return false;
}

namespace {

// Reads a file to its end for its size and hash, copying the bytes on
// where copyTo is open.
bool ReadBytes(int fd, EntryState& state, int copyTo) {
  BytesHash hash;
  // Reads in 64 KiB blocks and retries an interrupted read. The size adds up from the zero that
  // ReadEntryState reset it to.
  std::vector<char> buffer(65536);
  for (;;) {
    const ssize_t got = read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    hash.Add(buffer.data(), static_cast<std::size_t>(got));
    state.size += static_cast<std::uint64_t>(got);
    if (copyTo >= 0 && !host::WriteFully(copyTo, buffer.data(), static_cast<std::size_t>(got))) return false;
  }
  state.hash = hash.Value();
  return true;
}

}  // namespace

// The state is reset first, so a name that does not exist gives true with kind Absent. Any other
// stat failure, or an entry that is neither a directory, a link nor a regular file, gives false.
bool ReadEntryState(const host::Target& target, EntryState& state, int copyTo, KnownBytes* known) {
  state = EntryState{};
  const host::Place& place = target.place;
  struct stat info {};
  if (fstatat(place.dir.Get(), place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT;
  state.identity = host::IdentityOf(info);
  state.born = host::BirthOf(place);
  state.mtime = info.st_mtim;
  state.mode = info.st_mode & 07777;
  state.uid = info.st_uid;
  state.gid = info.st_gid;
  if (S_ISDIR(info.st_mode)) {
    state.kind = EntryState::Kind::Directory;
    return true;
  }
  if (S_ISLNK(info.st_mode)) {
    state.kind = EntryState::Kind::Link;
    std::string text(4096, '\0');
    // Reads at most the 4096 bytes reserved, then cuts to the returned length, since readlinkat
    // writes no NUL.
    const ssize_t length = readlinkat(place.dir.Get(), place.name.c_str(), text.data(), text.size());
    if (length < 0) return false;
    state.linkText = text.substr(0, static_cast<std::size_t>(length));
    return true;
  }
  if (!S_ISREG(info.st_mode)) return false;
  state.kind = EntryState::Kind::File;
  // Opened non-blocking, so that a name which has become a FIFO since fstatat does not make the
  // open wait. The descriptor is checked to be a regular file, and the fields are read again from
  // it, so they describe the file whose bytes are hashed.
  const host::Fd file(host::OpenPlace(place, O_RDONLY | O_NONBLOCK));
  if (!file || fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  state.identity = host::IdentityOf(info);
  state.born = host::BirthOf(place);
  state.mtime = info.st_mtim;
  state.mode = info.st_mode & 07777;
  state.uid = info.st_uid;
  state.gid = info.st_gid;
  // The read is skipped only when nothing is being copied, since a copy needs the bytes, and when
  // device, inode, size and nanosecond modification time all match known.
  const bool unchanged = known && copyTo < 0 && known->device == info.st_dev && known->inode == info.st_ino &&
                         known->size == static_cast<std::uint64_t>(info.st_size) &&
                         known->mtime.tv_sec == info.st_mtim.tv_sec && known->mtime.tv_nsec == info.st_mtim.tv_nsec;
  if (unchanged) {
    state.size = known->size;
    state.hash = known->hash;
  } else if (!ReadBytes(file.Get(), state, copyTo)) {
    return false;
  }
  if (known) *known = {info.st_dev, info.st_ino, state.size, info.st_mtim, state.hash};
  state.marks = host::ReadMarks(file.Get());
  return true;
}


}  // namespace changes
