// The message of a terminal too small for the screen: the size it needs,
// the size it has and the program's way out, broken between words to the
// terminal's width.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/key_source.h"
#include "console/keyboard.h"
#include "console/terminal_backend.h"

namespace {

using Lines = std::vector<std::string>;

class TooSmallMessage : public ::testing::Test {
 protected:
  void TearDown() override { crt::StopKeyboard(); }
};

TEST_F(TooSmallMessage, NamesTheSizeAndTheWayOutInWholeWords) {
  crt::SetWayOutKey(3, "end the installation");
  const struct {
    int columns;
    int rows;
    Lines lines;
  } cases[] = {
      {79, 24,
       {"Please make this terminal at least 80x24 (it is now 79x24). Press Ctrl-C to end",
        "the installation."}},
      {70, 24, {"Please make this terminal at least 80x24 (it is now 70x24). Press", "Ctrl-C to end the installation."}},
      {60, 20, {"Please make this terminal at least 80x24 (it is now 60x20).", "Press Ctrl-C to end the installation."}},
      {20, 10,
       {"Please make this", "terminal at least", "80x24 (it is now", "20x10). Press Ctrl-C", "to end the",
        "installation."}},
      // A word longer than the terminal is wide is cut.
      {5, 10, {"Pleas", "e", "make", "this", "termi", "nal", "at", "least", "80x24", "(it", "is", "now", "5x10)", ".",
               "Press", "Ctrl-", "C to", "end", "the", "insta", "llati", "on."}},
  };
  for (const auto& c : cases) EXPECT_EQ(crt::TooSmallMessage(c.columns, c.rows), c.lines) << c.columns;
}

TEST_F(TooSmallMessage, NamesEscForTheColourConfiguratorAndNoKeyWithoutAWayOut) {
  crt::SetWayOutKey(27, "leave without saving");
  EXPECT_EQ(crt::TooSmallMessage(80, 23),
            (Lines{"Please make this terminal at least 80x24 (it is now 80x23). Press Esc to leave", "without saving."}));
  EXPECT_TRUE(crt::IsWayOutKey(crt::CharKey(27)));
  EXPECT_FALSE(crt::IsWayOutKey(crt::CharKey(3)));
  crt::StopKeyboard();
  EXPECT_EQ(crt::TooSmallMessage(100, 20),
            (Lines{"Please make this terminal at least 80x24 (it is now 100x20). Keys typed are ignored until it is."}));
  EXPECT_FALSE(crt::IsWayOutKey(crt::CharKey(27)));
}

}  // namespace
