// Untyped files of one-byte records.
#include "dos/byte_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <vector>

#include "changes/drive_changes.h"
#include "dos/directory_snapshot.h"
#include "dos/dos_attributes.h"
#include "dos/dos_path.h"
#include "dos/drive_services.h"
#include "dos/file_steps.h"
#include "dos/io_result.h"
#include "dos/written_dates.h"
#include "host/disk_calls.h"

namespace dos {

namespace {

// A new file written from its start straight on gets its bytes in host
// writes of this size rather than block by block, and a file opened for
// reading only is read ahead in host reads of this size: blocks of an odd
// size straddle the host's pages and cost a copy half as long again.
constexpr std::size_t kGatherBytes = 1 << 20;
constexpr off_t kFirstReservation = 64 << 10;

std::size_t blocksRead = 0;
std::size_t blocksWritten = 0;

}  // namespace

std::size_t BlocksRead() { return blocksRead; }
std::size_t BlocksWritten() { return blocksWritten; }

struct ByteFile::State {
  std::string path;
  int fd = -1;  // the open file, or the new file while it is written
  bool replacing = false;
  bool damaged = false;  // a write to a new file failed: it must not take the name
  bool changed = false;  // the open file's size or date changed: listings must be read again
  bool dated = false;    // its date was set after its last write, and stays
  host::Fd dir;          // the directory that holds an open existing file
  int mediumWriteError = 0;  // the open file's medium fails writes and dates (dos_path.h)
  std::optional<changes::ChangedName> openForWriting;  // an existing file open for writing, for the run's journal
  detail::Replacement replacement;

  // Gathering the writes of a new file. The disk space for gathered bytes
  // is reserved before a write is accepted, so a full disk still fails the
  // very write that does not fit; where space cannot be reserved, every
  // write goes to the host as it comes.
  bool gathering = false;
  std::vector<char> gathered;
  off_t written = 0;      // the bytes given to the host so far
  off_t reservedEnd = 0;  // the host file has its space up to here

  // Reading ahead in a file opened for reading only: the bytes read from
  // the host that the program has not taken yet, and where the program is.
  bool readingAhead = false;
  std::vector<char> ahead;
  std::size_t aheadTaken = 0;
  off_t position = 0;

  // Fills the caller's block from what was read ahead, reading the next
  // stretch of the file when that is used up. Gives the bytes taken; a
  // host read that fails records a read error.
  std::size_t TakeAhead(char* bytes, std::size_t count) {
    std::size_t total = 0;
    while (total < count) {
      if (aheadTaken == ahead.size() && count - total >= kGatherBytes) {
        // A block as large as a stretch read ahead goes straight where it
        // is wanted.
        ssize_t got;
        do got = read(fd, bytes + total, count - total);
        while (got < 0 && errno == EINTR);
        if (got < 0) {
          Note(errno);
          SetIoError(kDiskReadError);
        }
        if (got <= 0) break;
        total += static_cast<std::size_t>(got);
        continue;
      }
      if (aheadTaken == ahead.size()) {
        ahead.resize(kGatherBytes);
        ssize_t got;
        do got = read(fd, ahead.data(), ahead.size());
        while (got < 0 && errno == EINTR);
        ahead.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        aheadTaken = 0;
        if (got < 0) {
          Note(errno);
          SetIoError(kDiskReadError);
        }
        if (got <= 0) break;  // a short read at the end is no error
      }
      const std::size_t now = std::min(count - total, ahead.size() - aheadTaken);
      std::memcpy(bytes + total, ahead.data() + aheadTaken, now);
      aheadTaken += now;
      total += now;
    }
    position += static_cast<off_t>(total);
    return total;
  }

  // Notes a host call's failure, with the file's host path, for
  // HostFailure (io_result.h).
  void Note(int error) const { detail::NoteHostFailure(HostPath(path), error); }

  bool Ready() {
    if (IoPending()) return false;
    if (fd < 0) {
      SetIoError(kFileNotOpen);
      return false;
    }
    return true;
  }

  // Makes room on the disk for count more bytes after those gathered.
  // The space is reserved in steps that double up to the gathering size,
  // so that a small file reserves little that must be given back.
  bool Reserve(std::size_t count) {
    const off_t end = written + static_cast<off_t>(gathered.size() + count);
    if (end <= reservedEnd) return true;
    const off_t step = std::clamp<off_t>(reservedEnd, kFirstReservation, kGatherBytes);
    const off_t newEnd = std::max(end, reservedEnd + step);
    if (host::HostReserve(fd, reservedEnd, newEnd - reservedEnd) != 0) return false;
    reservedEnd = newEnd;
    return true;
  }

  // Gives bytes to the host after those it has. The disk starts on them at
  // once, while the next are gathered, so that the flush when the file is
  // closed finds little left to wait for.
  int WriteAtEnd(const char* bytes, std::size_t count) {
    std::size_t done = 0;
    const int error = detail::WriteAll(fd, bytes, count, done);
    if (error) Note(errno);
    Hashed(bytes, done);
    if (done > 0) sync_file_range(fd, written, static_cast<off_t>(done), SYNC_FILE_RANGE_WRITE);
    written += static_cast<off_t>(done);
    return error;
  }

  int WriteGathered() {
    const int error = WriteAtEnd(gathered.data(), gathered.size());
    gathered.clear();
    return error;
  }

  // Keeps the hash of a new file's bytes while they are written straight on.
  void Hashed(const char* bytes, std::size_t count) {
    if (!replacing || !replacement.straight) return;
    replacement.hash.Add(bytes, count);
    replacement.size += count;
  }

  // Gives the host every gathered byte and the file its true size, and ends
  // the gathering: before the file is dated, positioned, measured or closed.
  int Settle() {
    if (!gathering) return 0;
    gathering = false;
    int error = WriteGathered();
    if (!error && reservedEnd > written && host::HostTruncate(fd, written) != 0)
      error = detail::HostFailed(errno, kDiskWriteError, path);
    if (error) damaged = true;
    return error;
  }

  void Drop() {
    if (replacing) {
      detail::AbandonReplacement(replacement);
    } else if (fd >= 0) {
      host::HostClose(fd);
    }
    if (changed) detail::ForgetSnapshot(dir.Get());
    if (openForWriting) changes::EndChange(*openForWriting);
    openForWriting.reset();
    dir.Reset();
    fd = -1;
    replacing = false;
    damaged = false;
    changed = false;
    mediumWriteError = 0;
    dated = false;
    gathering = false;
    gathered.clear();
    gathered.shrink_to_fit();
    readingAhead = false;
    ahead.clear();
    ahead.shrink_to_fit();
    aheadTaken = 0;
    position = 0;
  }
};

ByteFile::ByteFile() : state_(std::make_unique<State>()) {}

ByteFile::~ByteFile() { state_->Drop(); }

void ByteFile::Assign(const std::string& path) {
  state_->Drop();
  state_->path = path;
}

const std::string& ByteFile::Path() const { return state_->path; }

bool ByteFile::IsOpen() const { return state_->fd >= 0; }

void ByteFile::Reset(bool readOnly) {
  if (!detail::CloseBeforeOpening(*this)) return;
  int fd = -1;
  if (const int error = detail::OpenExisting(state_->path, !readOnly, fd, &state_->dir, &state_->openForWriting))
    return SetIoError(error);
  state_->fd = fd;
  state_->readingAhead = readOnly;
  detail::DosPath parsed;
  state_->mediumWriteError = detail::ParseDosPath(state_->path, parsed) == 0 ? detail::MediumWriteError(parsed.drive) : 0;
}

void ByteFile::Rewrite() {
  if (!detail::CloseBeforeOpening(*this)) return;
  State& s = *state_;
  if (const int error = detail::BeginReplacement(s.path, s.replacement)) return SetIoError(error);
  s.fd = s.replacement.fd;
  s.replacing = true;
  s.gathering = true;
  s.written = 0;
  s.reservedEnd = 0;
}

void ByteFile::Close() {
  State& s = *state_;
  if (!s.Ready()) return;
  // The bytes still gathered go to the host first; a failure there is the
  // close's own.
  const int settled = s.Settle();
  if (!s.replacing) {
    if (s.changed && !s.dated) detail::DateWrittenFile(s.fd);
    const int error = host::HostClose(s.fd) == 0 ? 0 : detail::HostFailed(errno, kDiskWriteError, s.path);
    s.fd = -1;
    s.Drop();
    if (error) SetIoError(error);
    return;
  }
  if (s.damaged) {
    s.Drop();
    return SetIoError(settled ? settled : kDiskWriteError);
  }
  s.replacement.dated = s.dated;
  const int error = detail::FinishReplacement(s.replacement);
  s.fd = -1;
  s.replacing = false;
  if (error) SetIoError(error);
}

void ByteFile::Discard() { state_->Drop(); }

std::size_t ByteFile::BlockRead(void* buffer, std::size_t count) {
  State& s = *state_;
  if (!s.Ready()) return 0;
  ++blocksRead;
  if (const int error = s.Settle()) {
    SetIoError(error);
    return 0;
  }
  if (s.readingAhead) return s.TakeAhead(static_cast<char*>(buffer), count);
  std::size_t total = 0;
  auto* bytes = static_cast<char*>(buffer);
  while (total < count) {
    const ssize_t got = read(s.fd, bytes + total, count - total);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      s.Note(errno);
      SetIoError(kDiskReadError);
      break;
    }
    if (got == 0) break;  // a short read at the end is no error
    total += static_cast<std::size_t>(got);
  }
  return total;
}

std::size_t ByteFile::BlockWrite(const void* buffer, std::size_t count) {
  State& s = *state_;
  if (!s.Ready()) return 0;
  if (s.mediumWriteError && !s.replacing) {
    SetIoError(s.mediumWriteError);
    return 0;
  }
  ++blocksWritten;
  s.changed = true;
  s.dated = false;
  const char* bytes = static_cast<const char*>(buffer);
  if (s.gathering && s.Reserve(count)) {
    int error = 0;
    if (count < kGatherBytes) {
      s.gathered.insert(s.gathered.end(), bytes, bytes + count);
      if (s.gathered.size() < kGatherBytes) return count;
      error = s.WriteGathered();
    } else {
      // A block as large as the gathering goes to the host as it is.
      error = s.WriteGathered();
      if (!error) error = s.WriteAtEnd(bytes, count);
    }
    if (error) {
      s.damaged = true;
      SetIoError(error);
      return 0;
    }
    return count;
  }
  // Without reserved space the bytes go to the host as they come, so that
  // the write that fills the disk is the one that fails.
  if (const int error = s.Settle()) {
    SetIoError(error);
    return 0;
  }
  std::size_t written = 0;
  // A full disk takes fewer bytes than were given; that is a write error too.
  const int error = detail::WriteAll(s.fd, bytes, count, written);
  s.Hashed(static_cast<const char*>(bytes), written);
  if (error) {
    s.Note(errno);
    if (s.replacing) s.damaged = true;
    SetIoError(error);
  }
  return written;
}

void ByteFile::Flush() {
  State& s = *state_;
  if (!s.Ready()) return;
  if (const int error = s.Settle()) SetIoError(error);
}

void ByteFile::Seek(std::int32_t position) {
  State& s = *state_;
  if (!s.Ready()) return;
  if (const int error = s.Settle()) {
    SetIoError(error);
    return;
  }
  if (position < 0 || lseek(s.fd, position, SEEK_SET) < 0) return SetIoError(kDiskReadError);
  s.replacement.straight = false;
  s.ahead.clear();
  s.aheadTaken = 0;
  s.position = position;
}

std::int32_t ByteFile::FilePos() {
  State& s = *state_;
  if (!s.Ready()) return 0;
  if (const int error = s.Settle()) {
    SetIoError(error);
    return 0;
  }
  const off_t position = s.readingAhead ? s.position : lseek(s.fd, 0, SEEK_CUR);
  return static_cast<std::int32_t>(position < 0 ? 0 : position > INT32_MAX ? INT32_MAX : position);
}

std::int32_t ByteFile::FileSize() {
  State& s = *state_;
  if (!s.Ready()) return 0;
  if (const int error = s.Settle()) {
    SetIoError(error);
    return 0;
  }
  struct stat info {};
  if (fstat(s.fd, &info) != 0) {
    SetIoError(kDiskReadError);
    return 0;
  }
  return static_cast<std::int32_t>(info.st_size > INT32_MAX ? INT32_MAX : info.st_size);
}

bool ByteFile::Eof() {
  State& s = *state_;
  if (!s.Ready()) return true;
  // Bytes read ahead and not yet taken are bytes before the end.
  if (s.readingAhead && s.aheadTaken < s.ahead.size()) return false;
  return FilePos() >= FileSize();
}

int ByteFile::GetFTime(std::uint32_t& dosTime) {
  State& s = *state_;
  if (s.fd < 0) return kInvalidHandle;
  struct stat info {};
  if (fstat(s.fd, &info) != 0) return kAccessDenied;
  dosTime = detail::PackDosTime(info.st_mtime);
  return 0;
}

int ByteFile::SetFTime(std::uint32_t dosTime) {
  State& s = *state_;
  if (s.fd < 0) return kInvalidHandle;
  if (s.mediumWriteError && !s.replacing) return s.mediumWriteError;
  // The date follows the last byte: a later host write would change it.
  if (s.Settle()) return kAccessDenied;
  const struct timespec times[2] = {{0, UTIME_OMIT}, {detail::UnpackDosTime(dosTime), 0}};
  if (futimens(s.fd, times) != 0) return kAccessDenied;
  s.changed = true;
  s.dated = true;
  return 0;
}

bool ByteFile::IsSameFileAs(const std::string& dosPath) const {
  const State& s = *state_;
  struct stat open {};
  if (s.fd < 0 || s.replacing || fstat(s.fd, &open) != 0) return false;
  host::Target target;
  if (detail::ResolveFile(dosPath, target) || !target.exists) return false;
  return target.info.st_dev == open.st_dev && target.info.st_ino == open.st_ino;
}

void ByteFile::Erase() {
  if (IoPending()) return;
  if (IsOpen()) return SetIoError(kAccessDenied);
  if (const int error = detail::EraseFile(state_->path)) SetIoError(error);
}

}  // namespace dos
