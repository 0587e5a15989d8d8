// The signals that end a program. While a screen runs each of them is
// caught: the program's own clean-up runs first, then the terminal is given
// back, and then the signal ends the program as it would have without us. A
// signal that the program was started with ignored stays ignored.
#pragma once

#include <signal.h>

namespace crt {

// A clean-up for a way out by a signal: it may use async-signal-safe calls
// only.
using SignalCleanup = void (*)();

// Sets the clean-up that a deadly signal runs; null for none. It stays set
// for later runs.
void SetSignalCleanup(SignalCleanup cleanup);

// Catches the deadly signals until ReleaseDeadlySignals, which gives them
// their previous actions back. StartScreen and StopScreen call these; a
// program without a screen calls them itself. Catching twice is catching
// once.
void CatchDeadlySignals();
void ReleaseDeadlySignals();

// Blocks every signal for its lifetime, so that state which the handlers
// read is never seen half changed; a thread started meanwhile keeps every
// signal blocked, so that the program's own thread takes them all.
class SignalsBlocked {
 public:
  SignalsBlocked();
  ~SignalsBlocked();
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace crt
