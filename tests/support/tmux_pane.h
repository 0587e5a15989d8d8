// A tmux server of its own (a private socket) with one pane of a fixed
// size, for running programs in a real terminal and reading the screen
// back. Waits poll with a time limit instead of sleeping.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/command_output.h"
#include "support/proc_files.h"

// The start of a shell line that runs one of the programs in a pane as a
// user would: without the variables that a test run may have set, on a
// machine of fixed BIOS and date.
inline const std::string kProgramEnvironment =
    "env -u MORVA_SCREEN -u MORVA_KEYS -u MORVA_KEYS_FILE -u MORVA_VIDEO_MODE -u NO_COLOR"
    " -u MORVA_DRIVES -u MORVA_SCREEN_LOG -u MORVA_KEYS_RECORD -u MORVA_PATH"
    " MORVA_BIOS=FB,00,01/10/86 MORVA_TODAY=1992-03-14";

class TmuxPane {
 public:
  static bool Available() { return std::system("tmux -V > /dev/null 2>&1") == 0; }

  // Starts the server and runs command in its pane through bash, whatever
  // the user's login shell (the user nobody has none): bash runs a lone
  // command in place of itself, so the pane's process is the command's.
  TmuxPane(const std::string& command, int columns = 100, int rows = 30) {
    static int count = 0;
    socket_ = "morva-screen-" + std::to_string(getpid()) + "-" + std::to_string(++count);
    Tmux("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " -s test " +
         Quote(command));
  }
  ~TmuxPane() { Tmux("kill-server"); }
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  // The pane's rows; with colours, with the escape sequences of the
  // attributes.
  std::vector<std::string> Rows(bool colours = false) {
    std::vector<std::string> rows;
    std::istringstream lines(Tmux(std::string("capture-pane -p ") + (colours ? "-e " : "") + "-t test"));
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    return rows;
  }

  // The rows as one text, a line each; for failure messages.
  std::string Screen() {
    std::string text;
    for (const std::string& row : Rows()) text += row + "\n";
    return text;
  }

  // Sends keys by tmux's names (Up, F1, C-c, Escape), or text with literal.
  void SendKeys(const std::string& keys, bool literal = false) {
    Tmux(std::string("send-keys -t test ") + (literal ? "-l " + Quote(keys) : keys));
  }
  // Types a line of text and Enter.
  void SendLine(const std::string& text) {
    SendKeys(text, true);
    SendKeys("Enter");
  }

  // Appends every byte the pane's program sends to the terminal from now on
  // to a file.
  void RecordOutput(const std::string& path) {
    Tmux("pipe-pane -t test -o " + Quote("cat >> " + Quote(path)));
  }

  void Resize(int columns, int rows) {
    Tmux("resize-window -t test -x " + std::to_string(columns) + " -y " + std::to_string(rows));
  }

  std::string PaneTty() { return Trim(Tmux("display-message -p -t test '#{pane_tty}'")); }
  // The row of the pane's cursor, from 0.
  int CursorRow() { return std::atoi(Trim(Tmux("display-message -p -t test '#{cursor_y}'")).c_str()); }
  // Whether the pane shows its cursor.
  bool CursorShown() { return Trim(Tmux("display-message -p -t test '#{cursor_flag}'")) == "1"; }
  int PanePid() { return std::stoi(Tmux("display-message -p -t test '#{pane_pid}'")); }
  // The program that the pane's shell runs: its one child; 0 when none.
  pid_t ProgramPid() {
    const int shell = PanePid();
    const std::string children =
        ProcText("/proc/" + std::to_string(shell) + "/task/" + std::to_string(shell) + "/children");
    return static_cast<pid_t>(std::atol(children.c_str()));
  }

  // Waits up to 20 seconds, or the time given, for the rows to satisfy a
  // condition.
  bool WaitFor(const std::function<bool(const std::vector<std::string>&)>& condition,
               std::chrono::milliseconds time = std::chrono::seconds(20)) {
    const auto limit = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < limit) {
      if (condition(Rows())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  bool WaitForText(const std::string& text) {
    return WaitFor([&](const std::vector<std::string>& rows) {
      for (const auto& row : rows)
        if (row.find(text) != std::string::npos) return true;
      return false;
    });
  }

  static std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char ch : text) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return quoted + "'";
  }

 private:
  static std::string Trim(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
  }

  std::string Tmux(const std::string& arguments) {
    return CommandOutput("env -u TMUX SHELL=/bin/bash tmux -u -L " + socket_ + " -f /dev/null " + arguments + " 2>&1");
  }

  std::string socket_;
};
