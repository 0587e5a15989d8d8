// Keys from the terminal: bytes read from /dev/tty and decoded.
#include "console/terminal_keys.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "console/key_source.h"
#include "console/program_exit.h"
#include "console/terminal_backend.h"
#include "console/terminal_guard.h"

namespace crt {

namespace {

using Clock = std::chrono::steady_clock;
// Long enough for the rest of a sequence, which a terminal sends in one
// write, to arrive over a slow link; short enough that Esc answers at once
// to a person.
constexpr auto kEscDelay = std::chrono::milliseconds(30);
constexpr std::uint8_t kCtrlZ = 0x1A;
// How long the DOS idle call lets pass while a program polls for keys.
constexpr int kIdleMilliseconds = 20;

int MillisecondsUntil(Clock::time_point when) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) + 1 : 0;
}

class TerminalKeySource : public KeySource {
 public:
  explicit TerminalKeySource(std::shared_ptr<TerminalKeys> keys) : keys_(std::move(keys)) {}

  bool KeyReady() override { return keys_->KeyWithin(0); }
  PcKey TakeKey() override { return keys_->Take(); }
  void IdleWait() override { keys_->KeyWithin(kIdleMilliseconds); }

 private:
  std::shared_ptr<TerminalKeys> keys_;
};

}  // namespace

TerminalKeys::TerminalKeys(KeyDialect dialect, std::function<void()> onSignal)
    : dialect_(std::move(dialect)), onSignal_(std::move(onSignal)), partialSince_(Clock::now()) {}

bool TerminalKeys::KeyWithin(int timeout) {
  const Clock::time_point limit = Clock::now() + std::chrono::milliseconds(timeout < 0 ? 0 : timeout);
  bool waited = false;
  for (;;) {
    Decode();
    if (!keys_.empty()) return true;
    int wait = -1;
    if (timeout >= 0) {
      if (waited && Clock::now() >= limit) return false;
      wait = MillisecondsUntil(limit);
    }
    // The rest of a sequence is waited for no longer than the delay.
    if (!pending_.empty()) {
      const int delay = MillisecondsUntil(partialSince_ + kEscDelay);
      wait = wait < 0 ? delay : std::min(wait, delay);
    }
    const bool interrupted = Wait(wait);
    waited = true;
    if (interrupted && timeout >= 0) {
      Decode();
      return !keys_.empty();
    }
  }
}

PcKey TerminalKeys::Take() {
  KeyWithin(-1);
  const PcKey key = keys_.front();
  keys_.pop_front();
  return key;
}

// Waits up to timeout milliseconds (-1 without limit) for bytes and reads
// what has come. Gives whether a signal cut the wait short.
bool TerminalKeys::Wait(int timeout) {
  struct pollfd ready {TerminalFd(), POLLIN, 0};
  const int result = poll(&ready, 1, timeout);
  if (result < 0) {
    if (errno != EINTR) return false;
    if (onSignal_) onSignal_();
    return true;
  }
  if (result == 0) return false;
  char buffer[256];
  const ssize_t got = read(TerminalFd(), buffer, sizeof buffer);
  if (got > 0) {
    if (pending_.empty()) partialSince_ = Clock::now();
    pending_.append(buffer, static_cast<std::size_t>(got));
  } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
    throw ProgramExit{kExitKeysEnded, "keyboard input ended"};
  }
  return false;
}

void TerminalKeys::Decode() {
  while (!pending_.empty()) {
    const bool delayPassed = Clock::now() - partialSince_ >= kEscDelay;
    const DecodedKey decoded = DecodeKey(pending_, !delayPassed, dialect_);
    if (decoded.consumed == 0) return;
    pending_.erase(0, decoded.consumed);
    partialSince_ = Clock::now();
    if (!decoded.key) continue;
    // Ctrl-Z stops the program as in every other full-screen program;
    // when it comes back, the screen is drawn again.
    if (*decoded.key == CharKey(kCtrlZ) && SuspendByKey()) {
      if (onSignal_) onSignal_();
      continue;
    }
    // Keys typed while the terminal cannot show the screen answer nothing,
    // but the way out works at every size.
    if (TerminalTooSmall() && !IsWayOutKey(*decoded.key)) continue;
    keys_.push_back(*decoded.key);
  }
}

std::unique_ptr<KeySource> MakeTerminalKeySource(std::shared_ptr<TerminalKeys> keys) {
  return std::make_unique<TerminalKeySource>(std::move(keys));
}

}  // namespace crt
