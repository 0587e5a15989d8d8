// The colour configurator answered from an answers file: the eleven items
// by the names on its screen, each a colour by number or name; the file it
// saves, the answers it writes, and the lines it refuses.
#include <gtest/gtest.h>

#include <algorithm>

#include "colorcfg/color_answers.h"
#include "common/answers_file.h"
#include "configurator_run.h"
#include "support/tree_state.h"

namespace {

// The start file of most runs here: item 1 reads 2 instead of its default 1, and two other lines
// that a save keeps ahead of the eleven colour lines.
const std::string kConfig = DosLines({"/E72", "/C0102", "/I"});

// Writes the answers into the tree and points a run at them; with strict set, a name no item has
// stops the run with exit 2 instead of being reported and passed over.
RunOptions Answered(ColorTree& tree, const std::string& answers, bool strict = false) {
  tree.Write("answers.txt", answers);
  RunOptions options;
  options.answersFile = tree.Path("answers.txt").string();
  options.strictAnswers = strict;
  // Every answered value goes through CheckColorAnswer, whose refusals the third test lists.
  options.checkAnswer = CheckColorAnswer;
  return options;
}

// The saved MORVA.CFG of a run of the configurator on the same start.
std::string SavedBy(const std::string& keys, const RunOptions& options, ColorTree& tree, int exitCode = 0) {
  // Rewritten before each run, so several calls on one tree all start from the same file.
  tree.Write("c/MORVA/MORVA.CFG", kConfig);
  const ProgramRun run = RunConfigurator(tree, keys, "c/MORVA", "morvacfg", options);
  EXPECT_EQ(run.exitCode, exitCode) << run.errors;
  return tree.Read("c/MORVA/MORVA.CFG");
}

// Names are matched whatever their case or blanks: the lower-case name with a doubled blank still
// answers item 2, and red counts as 4.
TEST(ColorAnswers, TheColoursByNameSaveWhatTheKeysSave) {
  ColorTree typed, answered, mixed;
  // Item 1 from 2 to 4, item 2 from 15 to 14, item 11 from 4 to 5.
  const std::string byKeys = SavedBy("<Right><Right><Down><Left><Up><Up><Right><F10>", {}, typed);
  // Traced: Right Right takes item 1 from 2 to 4, Down and Left take item 2 from 15 to 14, Up Up
  // wraps from item 2 past 1 to 11, whose Right gives 5; kept lines come first, then the colours
  // in item order.
  EXPECT_EQ(byKeys, DosLines({"/E72", "/I", "/C0104", "/C0214", "/C0307", "/C0407", "/C0501", "/C0604", "/C0700",
                              "/C0803", "/C0909", "/C1011", "/C1105"}));
  // No key at all: the colours are saved as answered, the others as read.
  EXPECT_EQ(SavedBy("",
                    Answered(answered, "Border/Menu background = red\nborder/menu/marked  text = 14\n"
                                       "Marked text background = 5\n"),
                    answered),
            byKeys);
  // The keys change what the file leaves out, and end the run.
  EXPECT_EQ(SavedBy("<Down><Left><F10>", Answered(mixed, "Border/Menu background = 4\nMarked text background = 5\n"),
                    mixed),
            byKeys);
  // Esc leaves MORVA.CFG as it was, answered or not.
  EXPECT_EQ(SavedBy("<Esc>", Answered(mixed, "Border/Menu background = 4\n"), mixed, 12), kConfig);
}

// A typed run writes its colours as answers; played back with no keys, they must save the same
// MORVA.CFG.
TEST(ColorAnswers, WrittenAnswersPlayATypedRunAgain) {
  ColorTree typed, replayed;
  RunOptions writing;
  writing.writeAnswersFile = typed.Path("written.txt").string();
  // Right takes item 1 from 2 to 3, Down Down and Left take item 3 from 7 to 6.
  const std::string byKeys = SavedBy("<Right><Down><Down><Left><F10>", writing, typed);
  const std::string written = typed.Read("written.txt");
  // Each answer follows a comment line giving the label and the colour's name.
  EXPECT_NE(written.find("\n# Border/Menu background (cyan)\nBorder/Menu background = 3\n"), std::string::npos)
      << written;
  EXPECT_NE(written.find("\n# Frame/Index/Attr.prompt text (brown)\nFrame/Index/Attr.prompt text = 6\n"),
            std::string::npos)
      << written;
  // One answer per item, so the replay leaves no item to its default.
  EXPECT_EQ(ParseAnswersFile(written).size(), 11u);
  const ProgramRun run = [&] {
    replayed.Write("c/MORVA/MORVA.CFG", kConfig);
    return RunConfigurator(replayed, "", "c/MORVA", "morvacfg", Answered(replayed, written));
  }();
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  // The replay reports nothing, since every item is answered.
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(replayed.Read("c/MORVA/MORVA.CFG"), byKeys);
}

TEST(ColorAnswers, ALineRefusedStopsTheRunBeforeAnythingIsWritten) {
  const struct {
    std::string answers;
    std::string message;
    bool strict;
  } cases[] = {
      {"Border/Menu background = 8\n",
       "line 1: Border/Menu background = 8: the item takes a background colour from 0 to 7 or its name (black to "
       "light grey)", false},
      {"Editor normal text = pink\n",
       "line 1: Editor normal text = pink: the item takes a colour from 0 to 15 or its name (black to white)", false},
      {"Editor normal text = 016\n",
       "line 1: Editor normal text = 016: the item takes a colour from 0 to 15 or its name (black to white)", false},
      {"Editor normal text = \n",
       "line 1: Editor normal text = : the item takes a colour from 0 to 15 or its name (black to white)", false},
      {"Editor text = 1\n", "line 1: Editor text = 1: no question has this name", true},
  };
  // The cases are a background above 7, an unknown colour name, a three-digit value, an empty
  // value and, under strict, an unknown item name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers);
    ColorTree tree;
    tree.Write("c/MORVA/MORVA.CFG", kConfig);
    // A snapshot of every drive, compared after the run to show that nothing was written even
    // though F10 was pressed.
    const TreeState before = DrivesOf(tree);
    const RunOptions options = Answered(tree, c.answers, c.strict);
    const ProgramRun run = RunConfigurator(tree, "<F10>", "c/MORVA", "morvacfg", options);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.errors, "morvacfg: answers file " + options.answersFile + ", " + c.message + "\n");
    EXPECT_TRUE(SameTree(before, DrivesOf(tree)));
  }
}

// Without strict, the unknown name is told and skipped, while the next line still sets item 5 to
// white, 15.
TEST(ColorAnswers, NamesNoItemHasAndColoursLeftOutAreTold) {
  ColorTree tree;
  tree.Write("c/MORVA/MORVA.CFG", kConfig);
  const RunOptions options = Answered(tree, "Editor text = 1\nEditor normal text = white\n");
  const ProgramRun run = RunConfigurator(tree, "", "c/MORVA", "morvacfg", options);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(tree.Read("c/MORVA/MORVA.CFG"), DosLines({"/E72", "/I", "/C0102", "/C0215", "/C0307", "/C0407", "/C0515",
                                                       "/C0604", "/C0700", "/C0803", "/C0909", "/C1011", "/C1104"}));
  EXPECT_EQ(run.errors.substr(0, run.errors.find('\n')),
            "morvacfg: answers file " + options.answersFile + ", line 1: Editor text = 1: no question has this name; not used");
  // Item 1 is unanswered and keeps the 2 read from kConfig, which the message calls its default.
  EXPECT_NE(run.errors.find("\nmorvacfg: Border/Menu background (\"Border/Menu background (green)\") had no answer and "
                            "took its default: 2\n"),
            std::string::npos)
      << run.errors;
  // Eleven lines: the skipped name plus one for each of the ten items left unanswered.
  EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 11);
}

}  // namespace
