// Reading and writing the answers file.
#include "common/answers_file.h"

#include <string_view>

#include "common/text.h"
#include "console/cp437.h"

namespace {

[[noreturn]] void Fail(int line, const std::string& why) {
  throw AnswersFileError("line " + std::to_string(line) + ": " + why);
}

// A line of the file in code page 437. A byte that is not UTF-8 is taken as
// the code page 437 character it is, as a key script takes it, so that a
// file written in the DOS code page reads too.
std::string FromUtf8(std::string_view bytes, int line) {
  std::string text;
  for (std::size_t pos = 0; pos < bytes.size();) {
    char32_t c;
    const int length = crt::DecodeUtf8(bytes, pos, c);
    if (length <= 0) {
      text += bytes[pos++];
      continue;
    }
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else {
      const int mapped = crt::UnicodeToCp437(c);
      if (mapped < 0) {
        // Spelt by appending: GCC 12's optimiser takes a literal put before
        // a string for an overlapping copy.
        std::string why = "\"";
        why.append(bytes.substr(pos, length)).append("\" is not a code page 437 character");
        Fail(line, why);
      }
      text += static_cast<char>(mapped);
    }
    pos += static_cast<std::size_t>(length);
  }
  return text;
}

}  // namespace

std::vector<AnswerLine> ParseAnswersFile(const std::string& text) {
  std::vector<AnswerLine> answers;
  std::string_view rest = text;
  // An editor's byte order mark is no part of the first name.
  if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);
  for (int line = 1; !rest.empty(); ++line) {
    const std::size_t end = rest.find('\n');
    std::string_view bytes = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (!bytes.empty() && bytes.back() == '\r') bytes.remove_suffix(1);
    const std::string content = TrimBoth(FromUtf8(bytes, line));
    if (content.empty() || content[0] == '#') continue;
    const std::size_t equals = content.find('=');
    if (equals == std::string::npos)
      Fail(line, "no \"=\": each line is a name, \"=\" and the answer, or a comment that starts with \"#\"");
    const std::string name = TrimBoth(content.substr(0, equals));
    if (name.empty()) Fail(line, "no question's name before \"=\"");
    answers.push_back({line, name, TrimBoth(content.substr(equals + 1))});
  }
  return answers;
}

std::string AnswerKey(const std::string& name) {
  std::string key;
  for (char ch : TrimBoth(UpperString(name))) {
    const bool blank = static_cast<unsigned char>(ch) <= ' ';
    if (blank && !key.empty() && key.back() == ' ') continue;
    key += blank ? ' ' : ch;
  }
  if (key.size() > 1 && key.back() == '\\' && key[key.size() - 2] != ':') key.pop_back();
  return key;
}

std::string AnswersFileText(const std::vector<std::string>& heading,
                            const std::vector<WrittenAnswer>& answers) {
  std::string text;
  for (const std::string& line : heading) text += "# " + crt::Cp437TextToUtf8(line) + "\n";
  for (const WrittenAnswer& answer : answers) {
    text += "\n# " + crt::Cp437TextToUtf8(answer.questionText) + "\n";
    text += crt::Cp437TextToUtf8(answer.name) + " = " + crt::Cp437TextToUtf8(answer.value) + "\n";
  }
  return text;
}
