// Entry states, their spelling in the journal, and the hash of a file's
// bytes.
#include "changes/entry_state.h"

#include <fcntl.h>
#include <unistd.h>
#include <xxhash.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <sstream>
#include <vector>

#include "changes/journal_text.h"
#include "host/fd.h"
#include "host/file_marks.h"

// XXH3's 128-bit form and its streaming calls came with 0.8.
static_assert(XXH_VERSION_NUMBER >= 800, "libxxhash 0.8 or later is needed");

namespace changes {
namespace {

constexpr int kDigestDigits = 32;

}  // namespace

BytesHash::BytesHash() : state_(XXH3_createState()) {
  if (!state_ || XXH3_128bits_reset(state_.get()) != XXH_OK) throw std::bad_alloc();
}

void BytesHash::Free::operator()(XXH3_state_s* state) const { XXH3_freeState(state); }

void BytesHash::Add(const char* data, std::size_t count) { XXH3_128bits_update(state_.get(), data, count); }

BytesDigest BytesHash::Value() const {
  const XXH128_hash_t digest = XXH3_128bits_digest(state_.get());
  return {digest.high64, digest.low64};
}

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
  char hashText[kDigestDigits + 1];
  std::snprintf(hashText, sizeof hashText, "%016llx%016llx", static_cast<unsigned long long>(hash.high),
                static_cast<unsigned long long>(hash.low));
  field(hashText);
  if (!marks) {
    field("-");
    return text;
  }
  text += " =";
  text += Hex(*marks);
  return text;
}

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
  if (hashText.size() != kDigestDigits ||
      hashText.find_first_not_of("0123456789abcdef") != std::string::npos)
    return false;
  state.hash = {std::strtoull(hashText.substr(0, kDigestDigits / 2).c_str(), nullptr, 16),
                std::strtoull(hashText.substr(kDigestDigits / 2).c_str(), nullptr, 16)};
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

// What a status tells of an entry, whatever its kind.
void TakeStatus(const struct stat& info, const host::Place& place, EntryState& state) {
  state.identity = host::IdentityOf(info);
  state.born = host::BirthOf(place);
  state.mtime = info.st_mtim;
  state.mode = info.st_mode & 07777;
  state.uid = info.st_uid;
  state.gid = info.st_gid;
}

}  // namespace

bool ReadEntryState(const host::Target& target, EntryState& state, int copyTo, KnownBytes* known) {
  state = EntryState{};
  const host::Place& place = target.place;
  struct stat info {};
  if (fstatat(place.dir.Get(), place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT;
  TakeStatus(info, place, state);
  if (S_ISDIR(info.st_mode)) {
    state.kind = EntryState::Kind::Directory;
    return true;
  }
  if (S_ISLNK(info.st_mode)) {
    state.kind = EntryState::Kind::Link;
    std::string text(4096, '\0');
    const ssize_t length = readlinkat(place.dir.Get(), place.name.c_str(), text.data(), text.size());
    if (length < 0) return false;
    state.linkText = text.substr(0, static_cast<std::size_t>(length));
    return true;
  }
  if (!S_ISREG(info.st_mode)) return false;
  state.kind = EntryState::Kind::File;
  const host::Fd file(host::OpenPlace(place, O_RDONLY | O_NONBLOCK));
  if (!file || fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  TakeStatus(info, place, state);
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
