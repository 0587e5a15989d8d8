// The colours of the eleven items by name, from and for answers files.
#include "colorcfg/color_answers.h"

#include <array>

#include "colorcfg/color_run.h"
#include "colorcfg/editor_colors.h"
#include "common/answers_file.h"
#include "common/text.h"

namespace {

// The PC's colours by their numbers.
const std::array<const char*, 16> kColorNames = {
    "black",     "blue",       "green",       "cyan",       "red",       "magenta",       "brown",  "light grey",
    "dark grey", "light blue", "light green", "light cyan", "light red", "light magenta", "yellow", "white"};

// The name an item is answered by: its label without the blanks that pad
// it on the screen.
std::string ItemName(int item) { return TrimRight(ItemLabel(item)); }

int ItemNamed(const std::string& name) {
  for (int item = 1; item <= kColorItemCount; ++item)
    if (AnswerKey(ItemName(item)) == AnswerKey(name)) return item;
  return 0;
}

// The colour a value names, by number or by name; -1 for none.
int ColorOf(const std::string& value) {
  if (!value.empty() && value.size() <= 2 && value.find_first_not_of("0123456789") == std::string::npos)
    return std::stoi(value);
  for (int color = 0; color < static_cast<int>(kColorNames.size()); ++color)
    if (AnswerKey(kColorNames[color]) == AnswerKey(value)) return color;
  return -1;
}

}  // namespace

AnswerCheck CheckColorAnswer(const std::string& name, const std::string& value) {
  const int item = ItemNamed(name);
  if (item == 0) return {false, ""};
  const int maximum = ItemMaximum(item);
  const int color = ColorOf(value);
  if (color >= 0 && color <= maximum) return {true, ""};
  return {true, std::string("the item takes a ") + (maximum == 7 ? "background " : "") + "colour from 0 to " +
                    std::to_string(maximum) + " or its name (black to " + kColorNames[maximum] + ")"};
}

void AnswerColors() {
  for (int item = 1; item <= kColorItemCount; ++item) {
    const TakenAnswer taken = TakeAnswer(ItemName(item), "", ItemName(item));
    ColorRun.ColorAnswers[item - 1] = taken.from;
    if (taken.from == AnswerFrom::File) SetColorItem(item, std::to_string(ColorOf(taken.text)));
  }
}

void RecordColors() {
  for (int item = 1; item <= kColorItemCount; ++item) {
    const int color = ItemColor(item);
    RecordAnswer(ItemName(item), ItemName(item) + " (" + kColorNames[color] + ")", std::to_string(color),
                 ColorRun.ColorAnswers[item - 1]);
  }
}
