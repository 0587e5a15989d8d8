// When a run draws on the terminal and when its final screen goes to
// standard output.
#include <gtest/gtest.h>

#include "console/screen_choice.h"
#include "console/screen_start.h"

namespace {

using crt::ChooseScreen;

TEST(ScreenChoice, OutputAndKeyScriptDecideUnlessMorvaScreenDoes) {
  struct Case {
    const char* requested;
    bool outputIsTerminal;
    bool keyScriptGiven;
    bool draw;
    bool print;
    const char* why;
  };
  const Case cases[] = {
      {nullptr, true, false, true, false, "a person at the terminal"},
      {nullptr, true, true, true, false, "a script shown on the terminal"},
      {nullptr, false, false, true, true, "output to a pipe or a file, keys from the terminal"},
      {nullptr, false, true, false, true, "an unattended run"},
      {"headless", true, false, false, true, "headless forced on a terminal"},
      {"headless", false, false, false, true, "headless forced with the keyboard"},
      {"terminal", false, true, true, true, "terminal forced for a script with its output kept"},
      {"terminal", true, true, true, false, "terminal forced on a terminal"},
  };
  for (const Case& c : cases) {
    const crt::ScreenChoice choice = ChooseScreen(c.requested, c.outputIsTerminal, c.keyScriptGiven);
    EXPECT_EQ(choice.drawOnTerminal, c.draw) << c.why;
    EXPECT_EQ(choice.printFinalScreen, c.print) << c.why;
  }
}

TEST(ScreenChoice, AnyOtherRequestIsRefused) {
  // Set, but empty, is no request either: a variable meant to hold a
  // setting that holds none is refused as every other variable is.
  for (const char* requested : {"Headless", "tty", " terminal", ""}) {
    try {
      ChooseScreen(requested, false, false);
      ADD_FAILURE() << requested;
    } catch (const crt::StartError& error) {
      EXPECT_EQ(std::string(error.what()), std::string("MORVA_SCREEN must be headless or terminal, not \"") +
                                               requested + "\"");
    }
  }
}

}  // namespace
