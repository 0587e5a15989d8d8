// The answers file: the answers to a program's questions by name, one
// "name = value" a line, as --answers reads them and --write-answers writes
// them. The file is UTF-8; names and values are held in code page 437, as
// everything the programs show and type.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

// A line that is not an answer, a comment or blank; the message says which
// line and why.
struct AnswersFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One answer of the file: its line (from 1), the question's name and the
// answer, each without the blanks around it.
struct AnswerLine {
  int line;
  std::string name;
  std::string value;
};

// The answers of a file's text. A line whose first character that is not a
// blank is "#" is a comment; blank lines are passed over; every other line
// is the name, "=", and the value (which may be empty). The first "=" ends
// the name: no name a question has holds one (DOS forbids it in a
// directory's name too). Throws AnswersFileError for a line without "=" or
// without a name, and for a character that code page 437 does not have.
std::vector<AnswerLine> ParseAnswersFile(const std::string& text);

// The form in which answer names are compared: upper case, blanks at the
// ends removed and runs of blanks inside made one, and a directory at the
// end without its closing backslash (C:\ACAD\ is C:\ACAD; a root keeps
// it). "acad-pgp c:\acad\" and "ACAD-PGP  C:\ACAD" are one name.
std::string AnswerKey(const std::string& name);

// An answer as --write-answers writes it: the question's text as the
// screen showed it, above the line that gives the answer.
struct WrittenAnswer {
  std::string questionText;
  std::string name;
  std::string value;
};

// The text of an answers file: the heading lines as comments, then each
// answer under its question's text, in the order given.
std::string AnswersFileText(const std::vector<std::string>& heading,
                            const std::vector<WrittenAnswer>& answers);
