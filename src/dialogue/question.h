// The installer's questions by name: what each one's field takes, so that
// an answer from an answers file is checked, before the run starts, by the
// rules the field and the prompt apply to typed keys. Every rule is known
// then (the keys, the ranges, the widths), so no question refuses an
// answer once the run has begun to write.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/answers.h"

enum class QuestionKind {
  Choice,     // one key of a set (AskChoice); an empty field takes the default
  Integer,    // a whole number within a range (AskInteger)
  Real,       // a real number within a range (AskReal)
  Directory,  // a directory's name (AskDirectory); an empty field asks Retry or Quit
};

// A question's stable name and its rules. A question asked for each of
// several directories (Install MORVA in each ACAD.PGP found) is answered by
// its name followed by the directory ("acad-pgp C:\ACAD"), or by its name
// alone for every directory without a line of its own.
struct Question {
  const char* name;
  QuestionKind kind;
  const char* accepted;  // Choice: the upper-case keys it takes
  double minimum;        // Integer and Real: the range
  double maximum;
  int width;             // the field's columns
  bool perDirectory;
};

constexpr Question ChoiceQuestion(const char* name, const char* accepted, bool perDirectory = false) {
  return {name, QuestionKind::Choice, accepted, 0, 0, 1, perDirectory};
}
constexpr Question YesNoQuestion(const char* name, bool perDirectory = false) {
  return ChoiceQuestion(name, "YN", perDirectory);
}
constexpr Question IntegerQuestion(const char* name, int minimum, int maximum, int width) {
  return {name, QuestionKind::Integer, "", double(minimum), double(maximum), width, false};
}
// A real number's field is always 8 columns wide.
constexpr Question RealQuestion(const char* name, double minimum, double maximum) {
  return {name, QuestionKind::Real, "", minimum, maximum, 8, false};
}
// A directory prompt's field ends at column 79, so its width depends on the
// label that its prompt shows.
constexpr Question DirectoryQuestion(const char* name, std::string_view label) {
  return {name, QuestionKind::Directory, "", 0, 0, 66 - static_cast<int>(label.size()), false};
}

// One asking of a question: the directory it is about, for a question
// asked for each directory, and its text as the screen shows it.
struct Asking {
  const Question& question;
  std::string about;
  std::string text;
};

// The name that answers this asking: the question's, with the directory.
std::string AskedName(const Asking& asking);

// Why the question refuses value as the text of its field when Enter
// closes it, or "" when it takes it: a character the field does not take,
// more characters than it holds, a key outside the set, a number that is
// not one or is outside the range, an empty number field.
std::string RefusalOf(const Question& question, const std::string& value);

// Whether one of the questions has the name, and why it refuses value; a
// question asked for each directory refuses a name whose directory is no
// DOS directory's full name (C:\ACAD).
AnswerCheck CheckAnswer(const std::vector<const Question*>& questions, const std::string& name,
                        const std::string& value);
