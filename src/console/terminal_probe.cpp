// What the terminal can show and sends: its colour count, its character set
// and its Shift-Tab.
#include <cstdlib>
#include <string>

#include "console/terminal_backend.h"
// The terminfo headers define many short macros; they come last.
#include <curses.h>
#include <term.h>

namespace crt {

namespace {

std::string Lower(const char* text) {
  std::string lower = text ? text : "";
  for (char& ch : lower)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return lower;
}

// What terminfo says of TERM.
struct TerminfoEntry {
  bool found = false;
  int colours = -1;
  std::string backTab;  // kcbt, the sequence of Shift-Tab
};

TerminfoEntry ReadTerminfo() {
  TerminfoEntry entry;
  const char* term = std::getenv("TERM");
  if (!term || !*term) return entry;
  int error = 0;
  if (setupterm(term, -1, &error) != OK) return entry;
  entry.found = true;
  entry.colours = tigetnum(const_cast<char*>("colors"));
  const char* backTab = tigetstr(const_cast<char*>("kcbt"));
  if (backTab && backTab != reinterpret_cast<char*>(-1)) entry.backTab = backTab;
  del_curterm(cur_term);
  return entry;
}

// The Shift-Tab that the key decoder must know: terminfo's, else the Linux
// console's own ESC TAB when TERM names it. xterm's ESC [ Z is known anyway.
std::string BackTab(const TerminfoEntry& entry) {
  if (entry.found) return entry.backTab == "\x1b[Z" ? "" : entry.backTab;
  return Lower(std::getenv("TERM")).rfind("linux", 0) == 0 ? "\x1b\t" : "";
}

// What TERM's name and COLORTERM tell when terminfo knows the terminal not
// or not fully: terminals that announce more colours than their entry.
int NamedColours(int fromTerminfo) {
  const std::string term = Lower(std::getenv("TERM"));
  const std::string colorTerm = Lower(std::getenv("COLORTERM"));
  int colours = fromTerminfo;
  if (colours < 0) {
    if (term.empty() || term == "dumb" || term.find("mono") != std::string::npos ||
        term.rfind("vt1", 0) == 0 || term.rfind("vt2", 0) == 0)
      colours = 0;
    else
      colours = 8;
  }
  if (colorTerm == "truecolor" || colorTerm == "24bit" || term.find("256color") != std::string::npos)
    colours = colours > 256 ? colours : 256;
  else if (term.find("16color") != std::string::npos && colours < 16)
    colours = 16;
  return colours;
}

}  // namespace

bool LocaleUsesUtf8() {
  const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  for (const char* name : names) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    const std::string locale = Lower(value);
    return locale.find("utf-8") != std::string::npos || locale.find("utf8") != std::string::npos;
  }
  return false;
}

TerminalInfo ProbeTerminal() {
  const TerminfoEntry entry = ReadTerminfo();
  return TerminalInfo{NamedColours(entry.colours), KeyDialect{LocaleUsesUtf8(), BackTab(entry)}};
}

}  // namespace crt
