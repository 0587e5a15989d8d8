// The answers file: its lines, the names as they are compared, and the
// file --write-answers writes read back.
#include "common/answers_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Lines(const std::vector<AnswerLine>& answers) {
  std::string text;
  for (const AnswerLine& answer : answers)
    text += std::to_string(answer.line) + ":" + answer.name + "=" + answer.value + "|";
  return text;
}

TEST(AnswersFile, ReadsNamesAndAnswers) {
  const struct {
    const char* what;
    std::string text;
    std::string lines;
  } cases[] = {
      {"blanks around both", "  tab-size   =  8  \n", "1:tab-size=8|"},
      {"comments and blank lines", "# a comment\n\n   # indented\ntab-size = 8\n", "4:tab-size=8|"},
      {"CR LF lines, a last line without an end", "a = 1\r\nb = 2", "1:a=1|2:b=2|"},
      {"an empty answer", "directory =\n", "1:directory=|"},
      {"the first = ends the name", "a = b = c\n", "1:a=b = c|"},
      {"# inside a line is no comment", "acad-pgp C:\\A#1 = Y # yes\n", "1:acad-pgp C:\\A#1=Y # yes|"},
      {"a byte order mark", "\xEF\xBB\xBFtab-size = 8\n", "1:tab-size=8|"},
      {"UTF-8 in code page 437", "acad-pgp C:\\\xC3\x84RGER = Y\n", "1:acad-pgp C:\\\x8ERGER=Y|"},
      {"a byte that is no UTF-8 taken as it stands", "acad-pgp C:\\\x8E = Y\n", "1:acad-pgp C:\\\x8E=Y|"},
      {"nothing at all", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Lines(ParseAnswersFile(c.text)), c.lines) << c.what;
}

TEST(AnswersFile, RefusesLinesThatAreNoAnswers) {
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"tab-size = 8\ntab-size 8\n",
       "line 2: no \"=\": each line is a name, \"=\" and the answer, or a comment that starts with \"#\""},
      {"# fine\n = 8\n", "line 2: no question's name before \"=\""},
      {"a = \xE2\x82\xAC\n", "line 1: \"\xE2\x82\xAC\" is not a code page 437 character"},
  };
  // Every case must throw AnswersFileError; reaching ADD_FAILURE means the text was accepted. The
  // message numbers the offending line, counting the comment line in the second case.
  for (const auto& c : cases) {
    try {
      ParseAnswersFile(c.text);
      ADD_FAILURE() << c.text << " was read";
    } catch (const AnswersFileError& error) {
      EXPECT_EQ(error.what(), c.message) << c.text;
    }
  }
}

TEST(AnswersFile, NamesCompareInAnyCaseAndSpacing) {
  const struct {
    const char* name;
    const char* key;
  } cases[] = {
      {"Tab-Size", "TAB-SIZE"},
      {"  acad-pgp \t c:\\acad\\ ", "ACAD-PGP C:\\ACAD"},
      {"acad-pgp C:\\", "ACAD-PGP C:\\"},  // a root keeps its backslash
      {"Editor  normal text", "EDITOR NORMAL TEXT"},
  };
  // A key is upper-cased, has runs of blanks and tabs collapsed to one space and its ends trimmed,
  // and loses a trailing backslash, except on a root such as C:\.
  for (const auto& c : cases) EXPECT_EQ(AnswerKey(c.name), c.key) << c.name;
}

TEST(AnswersFile, AWrittenFileReadsBack) {
  const std::vector<WrittenAnswer> answers = {
      {"Installation or Configuration? [I/c]", "setup-mode", "I"},
      {"MORVA Directory:", "directory", ""},
      {"Install MORVA in C:\\\x8ERGER\\ACAD.PGP? [Y/n]", "acad-pgp C:\\\x8ERGER", "Y"},
  };
  const std::string text = AnswersFileText({"heading"}, answers);
  // The heading is written as a "# " comment line, followed by a blank line.
  EXPECT_EQ(text.substr(0, text.find("\n\n")), "# heading");
  EXPECT_NE(text.find("\n# Install MORVA in C:\\\xC3\x84RGER\\ACAD.PGP? [Y/n]\nacad-pgp C:\\\xC3\x84RGER = Y\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(Lines(ParseAnswersFile(text)), "4:setup-mode=I|7:directory=|10:acad-pgp C:\\\x8ERGER=Y|");
}

}  // namespace
