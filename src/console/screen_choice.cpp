// The choice between drawing on the terminal and running headless.
#include "console/screen_choice.h"

#include "console/screen_start.h"

namespace crt {

ScreenChoice ChooseScreen(const std::string& requested, bool outputIsTerminal, bool keyScriptGiven) {
  bool draw;
  if (requested == "headless") draw = false;
  else if (requested == "terminal") draw = true;
  else if (requested.empty()) draw = outputIsTerminal || !keyScriptGiven;
  else throw StartError("MORVA_SCREEN must be headless or terminal, not \"" + requested + "\"");
  // Output that is not the terminal is kept (a log behind tee, a file): it
  // gets the final screen as a headless run would give it, the summary
  // that the user wants to keep.
  return ScreenChoice{draw, !draw || !outputIsTerminal};
}

}  // namespace crt
