// Measures what the terminal writer sends for the edits the two programs
// make most: drawing the installer's frame, typing into a field, moving the
// colour configurator's selection bar and stepping each colour. The writer
// and the configurator's drawing are the real ones; the bytes go into a
// buffer instead of a terminal.
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "colorcfg/color_run.h"
#include "colorcfg/configurator_screen.h"
#include "colorcfg/editor_colors.h"
#include "colorcfg/mock_editor.h"
#include "console/screen.h"
#include "console/screen_state.h"
#include "console/terminal_writer.h"

namespace {

using namespace crt;

struct Figure {
  std::size_t bytes = 0;
  int updates = 0;
  double nanoseconds = 0;
};

// Runs edit, then one writer update, count times.
Figure Measure(TerminalWriter& writer, int count, const std::function<void(int)>& edit) {
  Figure figure;
  std::string out;
  for (int step = 0; step < count; ++step) {
    edit(step);
    out.clear();
    const auto start = std::chrono::steady_clock::now();
    writer.Update(out);
    figure.nanoseconds += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    figure.bytes += out.size();
    ++figure.updates;
  }
  return figure;
}

void Report(const char* what, const Figure& figure) {
  std::printf("%-46s %8.1f bytes per update %9.0f ns per update (%d updates)\n", what,
              static_cast<double>(figure.bytes) / figure.updates, figure.nanoseconds / figure.updates,
              figure.updates);
}

void DrawInstallerFrame() {
  SetTextAttr(0x07);
  ClrScr();
  WriteAt(1, 1, std::string(" MORVAIN v4.03 MORVA Installation/Configuration") + std::string(33, ' '), 0x1F);
  for (int row = 2; row <= 10; ++row) WriteAt(row, 1, std::string(80, ' '), 0x71);
  WriteAt(11, 1, std::string(25, ' ') + "MORVA INSTALLATION  06/01/92" + std::string(27, ' '), 0x1B);
  for (int row = 12; row <= 22; ++row) WriteAt(row, 1, std::string(80, ' '), 0x31);
  WriteAt(8, 2, "Enter MORVA directory:", 0x71);
}

}  // namespace

int main() {
  constexpr int kRounds = 2000;
  for (const int colours : {16, 8}) {
    std::printf("Terminal with %d colours, UTF-8\n", colours);
    ResetScreenState(3);
    TerminalWriter writer(colours, true);

    Report("first draw of the installer's frame", Measure(writer, 1, [](int) { DrawInstallerFrame(); }));

    // The field editor writes the text from the cursor on and puts the
    // cursor after the new character.
    std::string field;
    Report("typing one character into a field", Measure(writer, 60, [&](int step) {
      field += static_cast<char>('A' + step % 26);
      GotoXY(25 + static_cast<int>(field.size()) - 1, 8);
      SetTextAttr(0x71);
      Write(field.substr(field.size() - 1));
      GotoXY(25 + static_cast<int>(field.size()), 8);
    }));
    Report("Backspace in a field", Measure(writer, 60, [&](int) {
      field.pop_back();
      GotoXY(25 + static_cast<int>(field.size()), 8);
      Write(" ");
      GotoXY(25 + static_cast<int>(field.size()), 8);
    }));
    Report("redrawing an unchanged screen", Measure(writer, kRounds, [](int) { DrawInstallerFrame(); }));

    ResetScreenState(3);
    TerminalWriter colourWriter(colours, true);
    ResetColorRun();
    Report("first draw of the colour configurator", Measure(colourWriter, 1, [](int) { DrawConfiguratorScreen(); }));
    // The editing loop moves the bar and redraws the unchanged mock-up.
    Report("moving the selection bar one item", Measure(colourWriter, kRounds, [](int step) {
      const int previous = kFirstItemRow + step % kColorItemCount;
      const int selected = kFirstItemRow + (step + 1) % kColorItemCount;
      SetAttributes(kLabelWidth, previous, kItemColumn, kLabelAttr);
      SetAttributes(kLabelWidth, selected, kItemColumn, kSelectedLabelAttr);
      DrawMockEditor();
    }));
    // Each item once round all its colours, back to where it started.
    for (int item = 1; item <= kColorItemCount; ++item) {
      const std::string what = "one colour step of item " + std::to_string(item);
      Report(what.c_str(), Measure(colourWriter, ItemMaximum(item) + 1, [item](int) { SetColorItem(item, 1); }));
    }
    std::printf("\n");
  }
  return 0;
}
