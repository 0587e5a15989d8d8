// A small program for the terminal tests: it draws a known screen (every
// code page 437 character, the attributes the two programs use, their box
// characters and arrows) and shows the code of each key it reads, in the
// installer's form (the character, or 100 plus the scan code), until "q" or
// "e"; "w" makes it work a while without waiting for keys. "q" ends with the
// cursor after text, "e" with the cursor at the start of an empty row, the
// two ways the shell's line starts after a program.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "console/keyboard.h"
#include "console/screen.h"
#include "program/program.h"

namespace {

using namespace crt;

// The attributes of both programs: the installer's colour and monochrome
// sets and the configurator's screen and mock-up roles.
constexpr std::uint8_t kAttributes[] = {0x1F, 0x71, 0x1B, 0x31, 0x70, 0x07, 0x0F, 0x74,
                                        0x17, 0x79, 0x34, 0x4F, 0x01, 0x09};

std::string Hex(int value) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

std::string Padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text.substr(0, width) : text + std::string(width - text.size(), ' ');
}

void DrawScreen() {
  SetTextAttr(0x07);
  ClrScr();
  WriteAt(1, 1, Padded(" Screen test: code page 437, attributes, keys", kColumns), 0x1F);
  for (int line = 0; line < 8; ++line) {
    std::string chars;
    for (int ch = line * 32; ch < line * 32 + 32; ++ch) chars += static_cast<char>(ch);
    WriteAt(3 + line, 2, Hex(line * 32) + ":", 0x07);
    WriteAt(3 + line, 6, chars, 0x07);
  }
  int column = 2;
  for (std::uint8_t attr : kAttributes) {
    WriteAt(12, column, std::string(" ").append(Hex(attr)).append(" "), attr);
    column += 5;
  }
  WriteAtSwitched(14, 2, "\xB3\xDA\xC4\xBF\xD4\xCD\xBE\xDD [\x01\x18\x19\x1A\x1B\x01]", 0x07, 0x74);
  WriteAt(16, 2, std::string("\xDA").append(10, '\xC4').append("\xBF"), 0x17);
  WriteAt(17, 2, "\xB3 box      \xB3", 0x17);
  WriteAt(18, 2, std::string("\xD4").append(10, '\xCD').append("\xBE"), 0x17);
  WriteAt(20, 2, "Last key:", 0x07);
  WriteAt(21, 2, "Keys:", 0x07);
  WriteAt(23, 2, "Press keys; q or e ends, w works a while.", 0x07);
}

// Works for about two seconds without waiting for a key, as the drive
// search and the copy stage do, counting on row 22.
void Work() {
  for (int step = 1; step <= 200; ++step) {
    WriteAt(22, 2, "Working: step " + std::to_string(step) + " of 200", 0x07);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Gives the key that ended it.
char ShowKeys() {
  std::string history;
  for (;;) {
    GotoXY(12, 20);
    // The colour configurator's way of waiting: poll with the idle call.
    while (!KeyPressed()) Idle();
    const char ch = ReadKey();
    const int code = ch != 0 ? static_cast<std::uint8_t>(ch) : 100 + static_cast<std::uint8_t>(ReadKey());
    WriteAt(20, 12, Padded(std::to_string(code), 5), 0x0F);
    history += std::to_string(code) + " ";
    if (history.size() > 72) history.erase(0, history.find(' ', history.size() - 72) + 1);
    WriteAt(21, 8, Padded(history, 72), 0x07);
    if (ch == 'q' || ch == 'e') return ch;
    if (ch == 'w') Work();
  }
}

}  // namespace

int main(int, char** argv) {
  return RunProgram("screen_demo", argv[0], [] {
    SetCheckBreak(false);
    DrawScreen();
    const char last = ShowKeys();
    SetTextAttr(0x07);
    if (last == 'e') {
      GotoXY(1, 23);
      ClrEol();
      WriteLn("Screen test ended.");
    } else {
      GotoXY(1, 24);
      Write("Screen test ended.");
    }
  });
}
