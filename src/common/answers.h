// A run's answers by question: those of the answers file (--answers), which
// the questions take in place of keys, and those the run was given in the
// end, from the file, the keys or the defaults, which --write-answers
// writes out. One record for the run, started anew by each run.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/answers_file.h"

// A program's word on one line of an answers file, before the run starts:
// whether one of its questions has the name, and if so why that question
// refuses the answer ("" when it takes it).
struct AnswerCheck {
  bool known = false;
  std::string refusal;
};
using AnswerChecker = std::function<AnswerCheck(const std::string& name, const std::string& value)>;

// The exit code of a run stopped by its answers: a line that the program's
// questions refuse (the program's own code for a run that did not start).
constexpr int kExitAnswersRefused = 2;

// Where the answer to one asking of a question came from.
enum class AnswerFrom { File, Keys, Default };

// Starts a run's answers without an answers file: every question goes to
// the keys, as it always has. program names the program in messages.
void StartAnswers(const std::string& program);

// Starts a run's answers with the text of the answers file named file.
// Every line is checked before the run starts: throws AnswersFileError
// with a message that names the file, the line, the question and why, for
// a line that is not an answer, a name answered twice, an answer that its
// question refuses, and with strict for a name that none of the program's
// questions has (without strict, such a name is told at the end).
void StartAnswers(const std::string& program, const std::string& file, const std::string& text, bool strict,
                  const AnswerChecker& check);

// Whether the run has an answers file, and whether it was given --strict.
bool AnswersGiven();
bool StrictAnswers();

// Whether questions without an answer go to the keys: always without an
// answers file; with one, only when there are keys to read (a terminal, or
// a key script that holds any). Otherwise they take their defaults.
bool KeysAnswerQuestions();

// The answer to one asking of the question named name, whose text is as
// the screen shows it. A question asked for each of several directories
// has the name of all of them as group, which answers it when the file
// has no line for its own name. A line answers its own question once: when
// the question comes again (after a Retry), the keys answer it. text is
// the answer when it comes from the file. Without a line, and with no keys
// to read, the question takes its default, once: asked again, it ends the
// run as a used up key script does (ProgramExit kExitKeysEnded), since
// nothing would ever answer it.
struct TakenAnswer {
  AnswerFrom from;
  std::string text;
};
TakenAnswer TakeAnswer(const std::string& name, const std::string& group, const std::string& questionText);

// The answer a question settled on, for --write-answers. When the question
// was answered before in this run, that answer and every one recorded
// after it go: they led to the Retry that brought the question back.
void RecordAnswer(const std::string& name, const std::string& questionText, const std::string& value,
                  AnswerFrom from);

// The lines of the answers file that answer the question named name about
// one thing (a directory): about holds that thing in the form of AnswerKey.
struct AnswerAbout {
  AnswerLine line;
  std::string about;
};
std::vector<AnswerAbout> AnswersAbout(const std::string& name);

// The message that stops a run for a line of the answers file: the
// program, the file, the line, the answer, and why.
std::string AnswerLineMessage(const AnswerLine& line, const std::string& why);

// What the run tells after its screen, one message a line, each headed by
// the program's name: the lines of the file whose name no question has;
// when the run went to its end, the lines that no question of it took;
// and the questions that took their defaults for want of answers.
std::vector<std::string> AnswerNotes(bool runEnded);

// The answers the run settled on, as an answers file, in the order asked.
std::string WrittenAnswersText();
