// The handlers of the signals that end a program. They read only plain data
// and call only async-signal-safe functions.
#include "console/deadly_signals.h"

#include <atomic>

#include "console/terminal_guard.h"

namespace crt {

namespace {

// Signals after which the program ends: the clean-up runs and the terminal
// is given back, then the signal does what it would have done without us.
constexpr int kDeadlySignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGSEGV, SIGBUS,
                                  SIGFPE,  SIGILL,  SIGABRT, SIGTRAP,   SIGSYS,  SIGPIPE,
                                  SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU,
                                  SIGXFSZ};
constexpr int kDeadlyCount = sizeof kDeadlySignals / sizeof kDeadlySignals[0];

std::atomic<SignalCleanup> signalCleanup{nullptr};
static_assert(std::atomic<SignalCleanup>::is_always_lock_free, "a handler must read the clean-up");

bool caught = false;
struct sigaction previousActions[kDeadlyCount];

void OnDeadlySignal(int signal) {
  if (const SignalCleanup cleanup = signalCleanup.load()) cleanup();
  GiveTerminalBack(true);
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  // The signal is blocked while its handler runs; it strikes again, now with
  // its default action, as soon as the handler returns. A fault strikes
  // again when its instruction is retried.
  raise(signal);
}

}  // namespace

SignalsBlocked::SignalsBlocked() {
  sigset_t all;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &previous_);
}

SignalsBlocked::~SignalsBlocked() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

void SetSignalCleanup(SignalCleanup cleanup) { signalCleanup.store(cleanup); }

void CatchDeadlySignals() {
  if (caught) return;
  SignalsBlocked blocked;
  for (int slot = 0; slot < kDeadlyCount; ++slot) {
    sigaction(kDeadlySignals[slot], nullptr, &previousActions[slot]);
    // A signal that the program was started with ignored (nohup, a
    // background job of a shell without job control) must not end it.
    if (previousActions[slot].sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnDeadlySignal;
    // The way out runs once, whatever else arrives meanwhile.
    sigfillset(&action.sa_mask);
    // Restarting keeps the programs' file operations free of EINTR; waiting
    // for keys uses poll, which a handled signal always interrupts.
    action.sa_flags = SA_RESTART;
    sigaction(kDeadlySignals[slot], &action, nullptr);
  }
  caught = true;
}

void ReleaseDeadlySignals() {
  if (!caught) return;
  SignalsBlocked blocked;
  for (int slot = 0; slot < kDeadlyCount; ++slot) sigaction(kDeadlySignals[slot], &previousActions[slot], nullptr);
  caught = false;
}

}  // namespace crt
