// The run's answers: the file's lines, what each asking of a question took,
// and what the run settled on.
#include "common/answers.h"

#include <algorithm>
#include <map>

#include "console/cp437.h"
#include "console/keyboard.h"
#include "console/program_exit.h"

namespace {

// One line of the answers file as StartAnswers kept it. Lines with known false stay in the list
// for AnswerNotes, but LineFor never returns them.
struct FileAnswer {
  AnswerLine line;
  std::string key;      // AnswerKey of the name
  bool known = false;   // a question of the program has the name
  bool used = false;    // a question took it
};

struct SettledAnswer {
  WrittenAnswer answer;
  AnswerFrom from;
};

// The whole state that every function here reads and changes. Each StartAnswers replaces it, so it
// must run before TakeAnswer, RecordAnswer or AnswerNotes.
struct AnswersRecord {
  std::string program;
  std::string file;  // empty without an answers file
  bool strict = false;
  std::vector<FileAnswer> lines;
  std::map<std::string, int> askings;  // by AnswerKey of the name
  std::vector<SettledAnswer> settled;
};

AnswersRecord answers;

// Linear search by normalised key over known lines only. Only the first match can be returned, and
// StartAnswers has already refused a key given twice.
FileAnswer* LineFor(const std::string& key) {
  for (FileAnswer& line : answers.lines)
    if (line.known && line.key == key) return &line;
  return nullptr;
}

std::string Utf8(const std::string& text) { return crt::Cp437TextToUtf8(text); }

}  // namespace

// An empty file name is what AnswersGiven reads as "no answers file".
void StartAnswers(const std::string& program) { answers = AnswersRecord{program, "", false, {}, {}, {}}; }

void StartAnswers(const std::string& program, const std::string& file, const std::string& text, bool strict,
                  const AnswerChecker& check) {
  // The record is reset first. When a throw below stops the start, file, strict and the lines
  // checked so far are kept.
  StartAnswers(program);
  answers.file = file;
  answers.strict = strict;
  std::vector<AnswerLine> lines;
  try {
    lines = ParseAnswersFile(text);
  } catch (const AnswersFileError& error) {
    // ParseAnswersFile's message names only the line, so the program and the file are put in front
    // of it here.
    throw AnswersFileError(program + ": answers file " + file + ", " + error.what());
  }
  for (const AnswerLine& line : lines) {
    const std::string key = AnswerKey(line.name);
    // Duplicates are compared by AnswerKey, so "acad-pgp c:\acad\" and "ACAD-PGP  C:\ACAD" clash.
    // Unknown names are compared too.
    for (const FileAnswer& earlier : answers.lines)
      if (earlier.key == key)
        throw AnswersFileError(
            AnswerLineMessage(line, "answered on line " + std::to_string(earlier.line.line) + " already"));
    const AnswerCheck checked = check(line.name, line.value);
    // Without strict, an unknown name is kept with known false and told by AnswerNotes at the end.
    if (!checked.known && strict)
      throw AnswersFileError(AnswerLineMessage(line, "no question has this name"));
    if (!checked.refusal.empty()) throw AnswersFileError(AnswerLineMessage(line, checked.refusal));
    answers.lines.push_back({line, key, checked.known, false});
  }
}

bool AnswersGiven() { return !answers.file.empty(); }
bool StrictAnswers() { return answers.strict; }

bool KeysAnswerQuestions() { return !AnswersGiven() || crt::KeysCanCome(); }

TakenAnswer TakeAnswer(const std::string& name, const std::string& group, const std::string& questionText) {
  const std::string key = AnswerKey(name);
  // The count rises on every asking, even without a file, and is what tells the first default from
  // a later one.
  const int asking = ++answers.askings[key];
  if (!AnswersGiven()) return {AnswerFrom::Keys, ""};
  if (FileAnswer* own = LineFor(key); own && !own->used) {
    own->used = true;
    return {AnswerFrom::File, own->line.value};
  }
  // Unlike its own line, a group line is never refused once used: it answers every asking of every
  // question in the group.
  if (FileAnswer* all = group.empty() ? nullptr : LineFor(AnswerKey(group))) {
    all->used = true;
    return {AnswerFrom::File, all->line.value};
  }
  if (crt::KeysCanCome()) return {AnswerFrom::Keys, ""};
  // With no line and no keys, the first asking returns Default. A second asking, such as one after
  // a Retry, would take the same default forever, so the run ends instead.
  if (asking > 1)
    throw ProgramExit{kExitKeysEnded,
                      answers.program + ": " + Utf8(name) + " (\"" + Utf8(questionText) +
                          "\") is asked again, and neither the answers file nor any key answers it"};
  return {AnswerFrom::Default, ""};
}

void RecordAnswer(const std::string& name, const std::string& questionText, const std::string& value,
                  AnswerFrom from) {
  const std::string key = AnswerKey(name);
  // The search is by key, so "C:\ACAD\" finds an answer recorded as "C:\ACAD". Example: settled A,
  // B, C, then B is recorded again; B and C go, and the list becomes A and the new B.
  const auto earlier =
      std::find_if(answers.settled.begin(), answers.settled.end(),
                   [&](const SettledAnswer& settled) { return AnswerKey(settled.answer.name) == key; });
  answers.settled.erase(earlier, answers.settled.end());
  answers.settled.push_back({{questionText, name, value}, from});
}

std::vector<AnswerAbout> AnswersAbout(const std::string& name) {
  // The trailing blank makes only longer names match. Name ACAD-PGP finds the line keyed "ACAD-PGP
  // C:\ACAD" and gives about "C:\ACAD"; a line keyed ACAD-PGPX does not match.
  const std::string prefix = AnswerKey(name) + " ";
  std::vector<AnswerAbout> about;
  for (const FileAnswer& line : answers.lines)
    if (line.known && line.key.compare(0, prefix.size(), prefix) == 0)
      about.push_back({line.line, line.key.substr(prefix.size())});
  return about;
}

std::string AnswerLineMessage(const AnswerLine& line, const std::string& why) {
  // Names and values are held in code page 437 and turned into UTF-8 for the message.
  return answers.program + ": answers file " + answers.file + ", line " + std::to_string(line.line) + ": " +
         Utf8(line.name) + " = " + Utf8(line.value) + ": " + why;
}

std::vector<std::string> AnswerNotes(bool runEnded) {
  std::vector<std::string> notes;
  for (const FileAnswer& line : answers.lines) {
    if (!line.known) notes.push_back(AnswerLineMessage(line.line, "no question has this name; not used"));
    else if (!line.used && runEnded)
      notes.push_back(AnswerLineMessage(line.line, "not asked in this run; not used"));
  }
  for (const SettledAnswer& settled : answers.settled)
    if (settled.from == AnswerFrom::Default)
      notes.push_back(answers.program + ": " + Utf8(settled.answer.name) + " (\"" +
                      Utf8(settled.answer.questionText) + "\") had no answer and took its default: " +
                      (settled.answer.value.empty() ? "an empty field" : Utf8(settled.answer.value)));
  return notes;
}

std::string WrittenAnswersText() {
  std::vector<WrittenAnswer> written;
  // The order is the order of recording, after RecordAnswer's cuts, so a retried question follows
  // the answers that came before it.
  for (const SettledAnswer& settled : answers.settled) written.push_back(settled.answer);
  return AnswersFileText({"The answers of a run of " + answers.program + ", by question: give them back",
                          "with " + answers.program + " --answers FILE to run it again unattended."},
                         written);
}
