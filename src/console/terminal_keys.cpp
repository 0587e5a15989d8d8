// Keys from the terminal: bytes read from /dev/tty and decoded, with the
// short delay that tells a lone Esc from the start of a key's sequence.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <deque>

#include "console/key_decoder.h"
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

class TerminalKeySource : public KeySource {
 public:
  TerminalKeySource(bool utf8, std::function<void()> onSignal) : utf8_(utf8), onSignal_(std::move(onSignal)) {}

  bool KeyReady() override {
    Wait(0);
    Decode();
    return !keys_.empty();
  }

  PcKey TakeKey() override {
    Decode();
    while (keys_.empty()) {
      int timeout = -1;
      if (!pending_.empty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            partialSince_ + kEscDelay - Clock::now());
        timeout = left.count() > 0 ? static_cast<int>(left.count()) + 1 : 0;
      }
      Wait(timeout);
      Decode();
    }
    const PcKey key = keys_.front();
    keys_.pop_front();
    return key;
  }

  void IdleWait() override {
    Wait(kIdleMilliseconds);
    Decode();
  }

 private:
  // Waits up to timeout milliseconds (-1 without limit) for bytes and reads
  // what has come.
  void Wait(int timeout) {
    struct pollfd ready {TerminalFd(), POLLIN, 0};
    const int result = poll(&ready, 1, timeout);
    if (result < 0) {
      if (errno == EINTR && onSignal_) onSignal_();
      return;
    }
    if (result == 0) return;
    char buffer[256];
    const ssize_t got = read(TerminalFd(), buffer, sizeof buffer);
    if (got > 0) {
      if (pending_.empty()) partialSince_ = Clock::now();
      pending_.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      throw ProgramExit{kExitKeysEnded, "keyboard input ended"};
    }
  }

  void Decode() {
    while (!pending_.empty()) {
      const bool delayPassed = Clock::now() - partialSince_ >= kEscDelay;
      const DecodedKey decoded = DecodeKey(pending_, !delayPassed, utf8_);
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
      // Keys typed while the terminal cannot show the screen answer nothing.
      if (TerminalTooSmall()) continue;
      keys_.push_back(*decoded.key);
    }
  }

  bool utf8_;
  std::function<void()> onSignal_;
  std::string pending_;
  Clock::time_point partialSince_ = Clock::now();
  std::deque<PcKey> keys_;
};

}  // namespace

std::unique_ptr<KeySource> MakeTerminalKeySource(bool utf8, std::function<void()> onSignal) {
  return std::make_unique<TerminalKeySource>(utf8, std::move(onSignal));
}

}  // namespace crt
