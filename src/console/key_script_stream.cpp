// Reading a key script as it is needed.
#include "console/key_script_stream.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/screen_start.h"

namespace crt {

namespace {

// A chunk is what one key wait may read ahead: a pipe that a person or a
// program fills slowly is never waited on for more than it holds.
constexpr std::size_t kChunkBytes = 4096;

}  // namespace

std::string KeyScriptTooLong(const std::string& where) {
  return "key script " + where + " is longer than " + std::to_string(kKeyScriptLimit) +
         " bytes (1 MiB)";
}

KeyScriptStream::KeyScriptStream(int fd, bool owned, std::string name)
    : fd_(fd), owned_(owned), name_(std::move(name)) {}

KeyScriptStream::~KeyScriptStream() {
  if (owned_ && fd_ >= 0) close(fd_);
}

std::optional<ScriptStep> KeyScriptStream::Next(bool waitForMore) {
  for (;;) {
    if (std::optional<ScriptStep> step = parser_.Next()) return step;
    if (ended_) return std::nullopt;
    struct pollfd ready {fd_, POLLIN, 0};
    if (!waitForMore && poll(&ready, 1, 0) <= 0) return std::nullopt;
    char buffer[kChunkBytes];
    const ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw StartError("cannot read key script " + name_ + ": " + std::strerror(errno));
    if (got == 0) {
      ended_ = true;
      parser_.EndOfScript();
      continue;
    }
    bytesRead_ += static_cast<std::size_t>(got);
    if (bytesRead_ > kKeyScriptLimit) {
      ended_ = true;
      throw StartError(KeyScriptTooLong(name_));
    }
    parser_.Feed(std::string_view(buffer, static_cast<std::size_t>(got)));
  }
}

}  // namespace crt
