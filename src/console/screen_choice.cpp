// The choice between drawing on the terminal and running headless.
#include "console/screen_choice.h"

#include "console/screen_start.h"

namespace crt {

ScreenChoice ChooseScreen(const char* requested, bool outputIsTerminal, bool keyScriptGiven) {
  bool draw;
  if (!requested) draw = outputIsTerminal || !keyScriptGiven;
  else if (requested == std::string("headless")) draw = false;
  else if (requested == std::string("terminal")) draw = true;
  else throw StartError("MORVA_SCREEN must be headless or terminal, not \"" + std::string(requested) + "\"");
  // Output that is not the terminal is kept (a log behind tee, a file): it
  // gets the final screen as a headless run would give it, the summary
  // that the user wants to keep.
  return ScreenChoice{draw, !draw || !outputIsTerminal};
}

}  // namespace crt
