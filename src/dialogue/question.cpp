// The rules of the installer's questions, applied to answers by name.
#include "dialogue/question.h"

#include <cstdint>
#include <cstdio>

#include "common/number_text.h"
#include "common/text.h"
#include "console/cp437.h"

namespace {

// A bound of a range as the user would write it: 20, 0.1, 0.00001.
std::string BoundText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7f", value);
  std::string shown = text;
  shown.erase(shown.find_last_not_of('0') + 1);
  if (shown.back() == '.') shown.pop_back();
  return shown;
}

// "Y or N", "R, Q or C".
std::string KeysText(const std::string& keys) {
  std::string text;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) text += i + 1 == keys.size() ? " or " : ", ";
    text += keys[i];
  }
  return text;
}

std::string RangeText(const Question& question) {
  return "a number from " + BoundText(question.minimum) + " to " + BoundText(question.maximum);
}

// Whether the field lets a key through and writes it: the printable keys,
// and of them only digits in a number's field, and the signs, the point and
// the exponent in a real number's.
bool FieldTakes(QuestionKind kind, char ch) {
  const bool digit = ch >= '0' && ch <= '9';
  switch (kind) {
    case QuestionKind::Integer:
      return digit;
    case QuestionKind::Real:
      return digit || ch == '+' || ch == '-' || ch == '.' || ch == 'E' || ch == 'e';
    case QuestionKind::Choice:
    case QuestionKind::Directory:
      return ch >= ' ' && ch <= '~';
  }
  return false;
}

const char* FieldTakesText(QuestionKind kind) {
  switch (kind) {
    case QuestionKind::Integer: return "digits only";
    case QuestionKind::Real: return "digits, \"+\", \"-\", \".\" and \"E\" only";
    case QuestionKind::Choice:
    case QuestionKind::Directory: break;
  }
  return "the printable ASCII characters only";
}

// A directory in full: a drive letter, a colon and a backslash.
bool IsFullDirectory(const std::string& directory) {
  return directory.size() >= 3 && directory[0] >= 'A' && directory[0] <= 'Z' && directory[1] == ':' &&
         directory[2] == '\\';
}

// A text of the answers file as its messages quote it, in UTF-8. Spelt by
// appending: GCC 12's optimiser takes a literal put before a string for an
// overlapping copy.
std::string Quoted(const std::string& cp437) {
  std::string quoted = "\"";
  quoted.append(crt::Cp437TextToUtf8(cp437)).append("\"");
  return quoted;
}

}  // namespace

std::string AskedName(const Asking& asking) {
  return asking.question.perDirectory ? std::string(asking.question.name) + " " + asking.about
                                      : asking.question.name;
}

std::string RefusalOf(const Question& question, const std::string& value) {
  for (char ch : value)
    if (!FieldTakes(question.kind, ch))
      return Quoted(std::string(1, ch)) + " cannot be typed in its field, which takes " +
             FieldTakesText(question.kind);
  if (static_cast<int>(value.size()) > question.width)
    return "longer than its field of " + std::to_string(question.width) +
           (question.width == 1 ? " character" : " characters");
  switch (question.kind) {
    case QuestionKind::Choice:
      if (value.empty() || std::string(question.accepted).find(UpperChar(value[0])) != std::string::npos)
        return "";
      return "the question takes " + KeysText(question.accepted);
    case QuestionKind::Integer: {
      std::int16_t number = 0;
      if (value.empty()) return "an empty field is refused: the question takes " + RangeText(question);
      if (ValInteger(value, number) && number >= question.minimum && number <= question.maximum) return "";
      return "the question takes " + RangeText(question);
    }
    case QuestionKind::Real: {
      double number = 0;
      if (value.empty()) return "an empty field is refused: the question takes " + RangeText(question);
      if (ValReal(value, number) && number >= question.minimum && number <= question.maximum) return "";
      return "the question takes " + RangeText(question);
    }
    case QuestionKind::Directory:
      return "";
  }
  return "";
}

AnswerCheck CheckAnswer(const std::vector<const Question*>& questions, const std::string& name,
                        const std::string& value) {
  const std::string key = AnswerKey(name);
  for (const Question* question : questions) {
    const std::string own = AnswerKey(question->name);
    if (key == own) return {true, RefusalOf(*question, value)};
    if (!question->perDirectory || key.compare(0, own.size() + 1, own + " ") != 0) continue;
    const std::string directory = key.substr(own.size() + 1);
    if (!IsFullDirectory(directory))
      return {true, Quoted(directory) + " is no directory in full, such as C:\\ACAD"};
    return {true, RefusalOf(*question, value)};
  }
  return {false, ""};
}
