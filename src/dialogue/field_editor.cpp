// The key reader and the one-line field editor under every question of the
// installer, and the field that an answer fills in place of the keys.
#include <algorithm>
#include <string>

#include "common/text.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "dialogue/dialogue.h"

bool InsertMode = false;

namespace {

constexpr KeyCode kCtrlC = 3;
constexpr KeyCode kCtrlD = 4;
constexpr KeyCode kCtrlG = 7;
constexpr KeyCode kBackspace = 8;
constexpr KeyCode kEnter = 13;
constexpr KeyCode kCtrlR = 18;
constexpr KeyCode kCtrlS = 19;
constexpr KeyCode kHome = 171;
constexpr KeyCode kLeft = 175;
constexpr KeyCode kRight = 177;
constexpr KeyCode kEnd = 179;
constexpr KeyCode kIns = 182;
constexpr KeyCode kDel = 183;

bool IsEditingKey(KeyCode key) {
  switch (key) {
    case kCtrlD: case kCtrlG: case kBackspace: case kEnter: case kCtrlR: case kCtrlS:
    case kHome: case kLeft: case kRight: case kEnd: case kIns: case kDel:
      return true;
    default:
      return false;
  }
}

bool IsPrintable(KeyCode key) { return key >= 32 && key <= 126; }

bool PassesFilter(KeyCode key, FieldMode mode) {
  switch (mode) {
    case FieldMode::AnyText:
      return true;
    case FieldMode::Digits:
      return IsEditingKey(key) || (key >= '0' && key <= '9');
    case FieldMode::RealNumber:
      return IsEditingKey(key) || (key >= '0' && key <= '9') || key == '+' || key == '-' ||
             key == '.' || key == 'E' || key == 'e';
  }
  return false;
}

// Everything the editor needs to show one field; positions are counted as
// the number of characters before the cursor.
struct Field {
  std::string& text;
  int column;
  int row;
  int width;

  // Writes the text from a 1-based position on at its place in the field,
  // optionally followed by a blank that wipes a character that moved left.
  // Nothing is written past the field's last column.
  void RedrawFrom(int position, bool blankAfter) const {
    std::string shown = position <= static_cast<int>(text.size()) ? text.substr(position - 1) : "";
    if (blankAfter) shown += ' ';
    shown.resize(std::min<std::size_t>(shown.size(), width - position + 1));
    crt::GotoXY(column + position - 1, row);
    crt::Write(shown);
  }
};

// The field blanked and its text written in it. A text longer than the
// field (a long default) is kept whole but shown only as far as the field
// reaches.
void DrawField(const std::string& text, int column, int row, int width) {
  crt::GotoXY(column, row);
  crt::Write(std::string(width, ' '));
  crt::GotoXY(column, row);
  crt::Write(text.substr(0, width));
}

}  // namespace

KeyCode ReadKeyCode(char& character) {
  KeyCode key;
  character = crt::ReadKey();
  if (character != '\0') {
    key = static_cast<unsigned char>(character);
  } else {
    const int scan = static_cast<unsigned char>(crt::ReadKey());
    key = scan >= 59 && scan <= 132 ? static_cast<KeyCode>(scan + 100) : 0;
  }
  if (key == kCtrlC) AbortInstaller({"^C", "MORVA installation aborted."}, kExitBreak);
  return key;
}

void EditField(std::string& text, int column, int row, int width, bool replaceFirst,
               FieldMode mode) {
  Field field{text, column, row, width};
  DrawField(text, column, row, width);

  int pos = 0;
  bool firstKey = true;
  KeyCode key = 0;
  while (key != kEnter) {
    crt::GotoXY(column + pos, row);
    crt::NormalCursor();
    if (InsertMode) {
      if (crt::MonochromeAdapter()) crt::SetCursorSize(8, 13);
      else crt::SetCursorSize(4, 7);
    }
    char character;
    do key = ReadKeyCode(character);
    while (!PassesFilter(key, mode));

    if (IsPrintable(key) && firstKey && replaceFirst) {
      text = std::string(1, static_cast<char>(key));
      crt::WriteCharsAt(row, column, PadRight(text, width));
      pos = 1;
    } else if (IsPrintable(key)) {
      if (pos < width) {
        if (InsertMode && static_cast<int>(text.size()) >= width) text.resize(width - 1);
        ++pos;
        text.insert(text.begin() + (pos - 1), static_cast<char>(key));
        if (!InsertMode && pos < static_cast<int>(text.size())) text.erase(pos, 1);
        field.RedrawFrom(pos, false);
      }
    } else if (key == kBackspace) {
      if (pos > 0) {
        text.erase(pos - 1, 1);
        field.RedrawFrom(pos, true);
        --pos;
      }
    } else if (key == kDel || key == kCtrlG) {
      if (pos < static_cast<int>(text.size())) text.erase(pos, 1);
      field.RedrawFrom(std::max(pos, 1), true);
    } else if (key == kLeft || key == kCtrlS) {
      if (pos > 0) --pos;
    } else if (key == kRight || key == kCtrlD) {
      if (pos < width) {
        ++pos;
        if (static_cast<int>(text.size()) < pos) text.resize(pos, ' ');
      }
    } else if (key == kHome || key == kCtrlR) {
      pos = 0;
    } else if (key == kEnd) {
      text = TrimRight(text);
      pos = std::min(static_cast<int>(text.size()), width);
    } else if (key == kIns) {
      InsertMode = !InsertMode;
    }
    firstKey = false;
  }
  text = TrimBoth(text);
  InsertMode = false;
}

AnswerFrom FillField(const Asking& asking, std::string& text, int column, int row, int width,
                     bool replaceFirst, FieldMode mode) {
  const Question& question = asking.question;
  const TakenAnswer taken =
      TakeAnswer(AskedName(asking), question.perDirectory ? question.name : "", asking.text);
  if (taken.from == AnswerFrom::Keys) {
    EditField(text, column, row, width, replaceFirst, mode);
    return taken.from;
  }
  // The answer stands in the field as typed keys would have left it; it
  // was checked against the question's rules before the run started.
  if (taken.from == AnswerFrom::File) text = taken.text;
  DrawField(text, column, row, width);
  text = TrimBoth(text);
  return taken.from;
}
