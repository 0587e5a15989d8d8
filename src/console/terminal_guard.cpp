// The terminal guard. Its state is plain data that the signal handlers can
// read, and the way out uses only async-signal-safe calls (write,
// tcsetattr, sigaction, raise), so that it is the same on a normal end, on
// a deadly signal (deadly_signals.cpp) and on a stop.
#include "console/terminal_guard.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "console/deadly_signals.h"
#include "console/screen_start.h"

namespace crt {

namespace {

volatile sig_atomic_t terminalFd = -1;
volatile sig_atomic_t drawingOnTerminal = 0;
volatile sig_atomic_t cursorRowShown = 0;
volatile sig_atomic_t lastRowShown = 0;
volatile sig_atomic_t tooSmallShown = 0;
volatile sig_atomic_t cursorRowEmpty = 0;
volatile sig_atomic_t redrawRequested = 0;
struct termios savedModes;
struct termios rawModes;

// The signals of job control and of a resize; the first is the stop.
constexpr int kHandledSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};
constexpr int kHandledCount = sizeof kHandledSignals / sizeof kHandledSignals[0];
struct sigaction previousActions[kHandledCount];

void WriteAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = write(fd, bytes, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
}

void ResetToDefault(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

void InstallHandler(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // Restarting keeps the programs' file operations free of EINTR; waiting
  // for keys uses poll, which a handled signal always interrupts.
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

// A stop signal that the program was started with ignored (a background
// job of a shell without job control) stays ignored.
void InstallUnlessIgnored(int signal, const struct sigaction& previous, void (*handler)(int)) {
  if (previous.sa_handler != SIG_IGN) InstallHandler(signal, handler);
}

void OnStopSignal(int signal);

void OnContinue(int) {
  const int savedErrno = errno;
  if (terminalFd >= 0) tcsetattr(terminalFd, TCSADRAIN, &rawModes);
  redrawRequested = 1;
  errno = savedErrno;
}

// A stop gives the terminal back to the shell first; when the program is
// continued, raw mode comes back and the screen is drawn again.
void OnStopSignal(int signal) {
  const int savedErrno = errno;
  GiveTerminalBack(true);
  ResetToDefault(signal);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  raise(signal);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  // Here the program has been continued.
  InstallHandler(signal, OnStopSignal);
  OnContinue(SIGCONT);
  errno = savedErrno;
}

void OnResize(int) { redrawRequested = 1; }

}  // namespace

// Normal colours, the terminal's own cursor shape, the cursor shown, and the
// shell's line: below the program's cursor row, as the DOS prompt would
// start, or on that row when the program left it empty with the cursor at its
// start; emptied so that what the shell writes there is not mixed with the
// program's text. Then the saved modes.
void GiveTerminalBack(bool belowScreen) {
  const int fd = terminalFd;
  if (fd < 0) return;
  if (drawingOnTerminal && cursorRowShown <= 0) {
    // Nothing was drawn: the terminal's cursor is where the program's lines
    // left it.
    WriteAll(fd, "\x1b[0m\x1b[?25h", 10);
  } else if (drawingOnTerminal) {
    char bytes[64] = "\x1b[0m\x1b[0 q\x1b[?25h\x1b[";
    std::size_t length = std::strlen(bytes);
    int row = belowScreen ? lastRowShown : cursorRowShown;
    const bool rowEmpty = belowScreen ? row == 0 : cursorRowEmpty;
    if (row < 1 || row > 999) row = 1;
    char digits[4];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + row % 10);
      row /= 10;
    } while (row > 0);
    while (count > 0) bytes[length++] = digits[--count];
    const char* tail = rowEmpty ? ";1H\x1b[K" : ";1H\r\n\x1b[K";
    for (; *tail; ++tail) bytes[length++] = *tail;
    WriteAll(fd, bytes, length);
  }
  // Keys typed but never read are dropped, so that the shell does not take
  // them for commands.
  tcsetattr(fd, TCSAFLUSH, &savedModes);
}

void OpenTerminal(bool drawing) {
  CloseTerminal();
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    throw StartError(std::string(drawing ? "no terminal to draw on" : "no terminal to read keys from") +
                     " (/dev/tty: " + std::strerror(errno) + "); " +
                     (drawing ? "to run without one, set MORVA_SCREEN=headless and give the keys in "
                              : "give the keys in ") +
                     "MORVA_KEYS or MORVA_KEYS_FILE");
  if (tcgetattr(fd, &savedModes) != 0) {
    const int error = errno;
    close(fd);
    throw StartError(std::string("cannot read the terminal's modes: ") + std::strerror(error));
  }
  // Raw input: every key arrives at once, unechoed; Ctrl-C, Ctrl-Z and
  // Ctrl-S are keys, not signals or flow control; output goes out as sent.
  rawModes = savedModes;
  rawModes.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  rawModes.c_oflag &= ~OPOST;
  rawModes.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  rawModes.c_cflag &= ~(CSIZE | PARENB);
  rawModes.c_cflag |= CS8;
  rawModes.c_cc[VMIN] = 1;
  rawModes.c_cc[VTIME] = 0;

  SignalsBlocked blocked;
  terminalFd = fd;
  drawingOnTerminal = drawing ? 1 : 0;
  cursorRowShown = 0;
  cursorRowEmpty = 0;
  lastRowShown = 0;
  tooSmallShown = 0;
  redrawRequested = 0;
  for (int slot = 0; slot < kHandledCount; ++slot)
    sigaction(kHandledSignals[slot], nullptr, &previousActions[slot]);
  InstallUnlessIgnored(SIGTSTP, previousActions[0], OnStopSignal);
  InstallHandler(SIGCONT, OnContinue);
  InstallHandler(SIGWINCH, OnResize);
  tcsetattr(fd, TCSADRAIN, &rawModes);
}

void CloseTerminal() {
  if (terminalFd < 0) return;
  SignalsBlocked blocked;
  GiveTerminalBack(false);
  for (int slot = 0; slot < kHandledCount; ++slot)
    sigaction(kHandledSignals[slot], &previousActions[slot], nullptr);
  const int fd = terminalFd;
  terminalFd = -1;
  close(fd);
}

int TerminalFd() { return terminalFd; }

void SetCursorRowShown(int row, bool rowEmpty) {
  cursorRowShown = row;
  cursorRowEmpty = rowEmpty;
}

void SetLastRowShown(int row) { lastRowShown = row; }

void SetTerminalTooSmall(bool tooSmall) { tooSmallShown = tooSmall ? 1 : 0; }

bool TerminalTooSmall() { return tooSmallShown != 0; }

bool SuspendByKey() {
  struct sigaction current {};
  if (terminalFd < 0 || sigaction(SIGTSTP, nullptr, &current) != 0 || current.sa_handler != OnStopSignal)
    return false;
  // The whole job stops, as a shell's suspend character would stop it: a
  // program whose output goes into a pipe (morvain | tee log) stops with
  // the rest of its pipeline, so that the shell gets the terminal back. A
  // program that is not the terminal's foreground job stops alone.
  if (tcgetpgrp(terminalFd) == getpgrp()) kill(0, SIGTSTP);
  else raise(SIGTSTP);
  return true;
}

bool TakeRedrawRequest() {
  if (!redrawRequested) return false;
  redrawRequested = 0;
  return true;
}

}  // namespace crt
