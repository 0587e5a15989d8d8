// Text files: lines in, lines out, with the pending I/O result.
#include "dos/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "changes/drive_changes.h"
#include "dos/drive_services.h"
#include "dos/file_steps.h"
#include "dos/io_result.h"
#include "dos/printer_device.h"
#include "host/disk_calls.h"

namespace dos {
namespace {

constexpr std::size_t kShortLine = 255;
constexpr std::size_t kReadChunk = 65536;
// Output waits in memory up to this size before it goes to the file.
constexpr std::size_t kWriteChunk = 65536;
constexpr int kCtrlZ = 0x1A;
constexpr unsigned char kBlank = 0x20;

// A line ends at CR or LF, and the file at a Ctrl-Z.
bool EndsLine(char c) { return c == '\r' || c == '\n' || c == kCtrlZ; }

}  // namespace

struct TextFile::State {
  enum class Mode { Closed, Input, Output };
  std::string path;
  Mode mode = Mode::Closed;
  bool device = false;
  int fd = -1;  // the input file, or the device being written

  std::string buffer;  // input read from the file and not yet taken
  std::size_t position = 0;
  bool hostEnd = false;

  detail::Replacement replacement;  // the new file being written
  std::string unwritten;            // output not yet handed to the file
  std::optional<changes::ChangedName> printed;  // a printer's file on a drive, a change there
  std::string printerPath;          // where a printer's output goes on the host
  bool damaged = false;             // a write failed: the file must not take its name

  int Peek() {
    if (position == buffer.size()) {
      if (hostEnd) return -1;
      buffer.resize(kReadChunk);
      ssize_t got;
      do got = read(fd, buffer.data(), buffer.size());
      while (got < 0 && errno == EINTR);
      if (got <= 0) {
        if (got < 0) ReadFailed();
        hostEnd = true;
        buffer.clear();
        position = 0;
        return -1;
      }
      buffer.resize(static_cast<std::size_t>(got));
      position = 0;
    }
    const int c = static_cast<unsigned char>(buffer[position]);
    return c == kCtrlZ ? -1 : c;  // a Ctrl-Z ends the file, whatever follows it
  }

  void ReadFailed() {
    const int hostError = errno;
    detail::NoteHostFailure(HostPath(path), hostError);
    SetIoError(kDiskReadError);
  }

  // Takes characters up to the end of the line, keeping at most limit of
  // them; with skipRest the others are passed over, else they stay. The
  // buffer is taken a run at a time, up to the line's end.
  std::string TakeLine(std::size_t limit, bool skipRest) {
    std::string line;
    while (Peek() >= 0) {
      const char* const begin = buffer.data() + position;
      const char* const end = buffer.data() + buffer.size();
      const char* const stop = std::find_if(begin, end, EndsLine);
      const auto run = static_cast<std::size_t>(stop - begin);
      const std::size_t kept = std::min(run, limit - line.size());
      line.append(begin, kept);
      if (kept < run && !skipRest) {
        position += kept;
        break;
      }
      position += run;
      if (stop != end) break;
    }
    return line;
  }

  // Whether a character above the blank comes before the line's end: in
  // the buffer, then in the file beyond it, read in place so that the
  // reading stays where it is. An input is always a regular file.
  bool TextAhead() {
    for (std::size_t at = position; at < buffer.size(); ++at) {
      if (EndsLine(buffer[at])) return false;
      if (static_cast<unsigned char>(buffer[at]) > kBlank) return true;
    }
    if (hostEnd) return false;
    off_t at = lseek(fd, 0, SEEK_CUR);
    if (at < 0) {
      ReadFailed();
      return false;
    }
    std::string ahead(kReadChunk, '\0');
    for (;;) {
      const ssize_t got = pread(fd, ahead.data(), ahead.size(), at);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) ReadFailed();
      if (got <= 0) return false;
      for (ssize_t i = 0; i < got; ++i) {
        if (EndsLine(ahead[static_cast<std::size_t>(i)])) return false;
        if (static_cast<unsigned char>(ahead[static_cast<std::size_t>(i)]) > kBlank) return true;
      }
      at += got;
    }
  }

  // A line ends with CR LF, LF, or a CR alone.
  void SkipLineEnd() {
    const int c = Peek();
    if (c == '\n') {
      ++position;
    } else if (c == '\r') {
      ++position;
      if (Peek() == '\n') ++position;
    }
  }

  bool ReadyFor(Mode wanted) {
    if (IoPending()) return false;
    if (mode == Mode::Closed) {
      SetIoError(kFileNotOpen);
      return false;
    }
    if (mode != wanted) {
      SetIoError(wanted == Mode::Input ? kFileNotOpenForInput : kFileNotOpenForOutput);
      return false;
    }
    return true;
  }

  void WriteUnwritten() {
    if (unwritten.empty()) return;
    std::size_t written = 0;
    const int error = device ? detail::WriteToDevice(fd, unwritten.data(), unwritten.size())
                             : detail::WriteAll(replacement.fd, unwritten.data(), unwritten.size(), written);
    if (error) {
      const int hostError = errno;
      detail::NoteHostFailure(device ? printerPath : HostPath(path), hostError);
      // A file that missed a write must not take its name. A printer has no
      // name to protect: every later write tries again and reports its own
      // failure, so that a caller who let one failure pass still sees the next.
      if (!device) damaged = true;
      SetIoError(error);
    }
    unwritten.clear();
  }

  void Drop() {
    detail::AbandonReplacement(replacement);
    if (fd >= 0) host::HostClose(fd);
    if (printed) changes::EndChange(*printed);
    printed.reset();
    fd = -1;
    mode = Mode::Closed;
    device = false;
    buffer.clear();
    position = 0;
    hostEnd = false;
    unwritten.clear();
    damaged = false;
  }
};

TextFile::TextFile() : state_(std::make_unique<State>()) {}

TextFile::~TextFile() { state_->Drop(); }

void TextFile::Assign(const std::string& path) {
  state_->Drop();
  state_->path = path;
}

const std::string& TextFile::Path() const { return state_->path; }

bool TextFile::IsOpen() const { return state_->mode != State::Mode::Closed; }

void TextFile::Reset() {
  if (!detail::CloseBeforeOpening(*this)) return;
  State& s = *state_;
  std::string device;
  if (detail::IsPrinterDevice(s.path, device)) {
    // A printer gives nothing to read.
    s.mode = State::Mode::Input;
    s.device = true;
    s.hostEnd = true;
    return;
  }
  int fd = -1;
  if (const int error = detail::OpenExisting(s.path, false, fd)) return SetIoError(error);
  s.fd = fd;
  s.mode = State::Mode::Input;
}

void TextFile::Rewrite() {
  if (!detail::CloseBeforeOpening(*this)) return;
  State& s = *state_;
  std::string device;
  if (detail::IsPrinterDevice(s.path, device)) {
    // Device nodes and files take the output as it comes; a FIFO that nobody
    // reads is a printer that is not ready.
    const int fd = detail::OpenPrinter(device, s.printed, s.printerPath);
    if (fd < 0) {
      detail::NoteHostFailure(s.printerPath, errno);
      return SetIoError(detail::DosErrorOf(errno, kAccessDenied));
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    s.fd = fd;
    s.device = true;
    s.mode = State::Mode::Output;
    return;
  }
  if (const int error = detail::BeginReplacement(s.path, s.replacement)) return SetIoError(error);
  s.mode = State::Mode::Output;
}

void TextFile::Close() {
  if (IoPending()) return;
  State& s = *state_;
  switch (s.mode) {
    case State::Mode::Closed:
      return SetIoError(kFileNotOpen);
    case State::Mode::Input:
      return s.Drop();
    case State::Mode::Output:
      break;
  }
  s.WriteUnwritten();
  if (s.device) {
    int error = 0;
    if (host::HostClose(s.fd) != 0) {
      detail::NoteHostFailure(s.printerPath, errno);
      error = detail::DosErrorOf(errno, kDiskWriteError);
    }
    s.fd = -1;
    s.Drop();
    if (error) SetIoError(error);
    return;
  }
  if (s.damaged) {
    // The file was not written whole: it must not take the name.
    s.Drop();
    return SetIoError(kDiskWriteError);
  }
  const int error = detail::FinishReplacement(s.replacement);
  s.Drop();
  if (error) SetIoError(error);
}

void TextFile::Discard() { state_->Drop(); }

bool TextFile::Eof() {
  State& s = *state_;
  if (!s.ReadyFor(State::Mode::Input)) return true;
  return s.Peek() < 0;
}

bool TextFile::Eoln() {
  State& s = *state_;
  if (!s.ReadyFor(State::Mode::Input)) return true;
  const int c = s.Peek();
  return c < 0 || c == '\r' || c == '\n';
}

std::string TextFile::ReadLn() {
  State& s = *state_;
  if (!s.ReadyFor(State::Mode::Input)) return "";
  std::string line = s.TakeLine(kShortLine, true);
  s.SkipLineEnd();
  return line;
}

std::string TextFile::Read(std::size_t count) {
  State& s = *state_;
  if (!s.ReadyFor(State::Mode::Input)) return "";
  return s.TakeLine(count, false);
}

bool TextFile::LineHoldsText() {
  State& s = *state_;
  if (!s.ReadyFor(State::Mode::Input) || s.Peek() < 0) return false;
  return s.TextAhead();
}

void TextFile::Write(const std::string& text) {
  State& s = *state_;
  if (!s.ReadyFor(State::Mode::Output) || s.damaged) return;
  s.unwritten += text;
  // A printer gets every write at once, so that a failure shows at the line
  // that failed.
  if (s.device || s.unwritten.size() >= kWriteChunk) s.WriteUnwritten();
}

void TextFile::WriteLn(const std::string& text) { Write(text + "\r\n"); }

void TextFile::Flush() {
  State& s = *state_;
  if (!s.ReadyFor(State::Mode::Output)) return;
  s.WriteUnwritten();
}

namespace {

bool RefuseForOpenOrDevice(const TextFile& file) {
  std::string device;
  if (file.IsOpen() || detail::IsPrinterDevice(file.Path(), device)) {
    SetIoError(kAccessDenied);
    return true;
  }
  return false;
}

}  // namespace

void TextFile::Rename(const std::string& newPath) {
  if (IoPending() || RefuseForOpenOrDevice(*this)) return;
  if (const int error = detail::RenameFile(state_->path, newPath)) return SetIoError(error);
  state_->path = newPath;
}

void TextFile::KeepAsBackup(const std::string& backupPath) {
  if (IoPending() || RefuseForOpenOrDevice(*this)) return;
  if (const int error = detail::KeepAsBackupFile(state_->path, backupPath)) SetIoError(error);
}

void TextFile::Erase() {
  if (IoPending() || RefuseForOpenOrDevice(*this)) return;
  if (const int error = detail::EraseFile(state_->path)) SetIoError(error);
}

}  // namespace dos
