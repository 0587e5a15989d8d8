// The questions of the installer: a single key from a set, an integer or a
// real number within a range, and the blanking of the dialogue area that
// opens every question.
#include <string>

#include "common/number_text.h"
#include "common/text.h"
#include "console/screen.h"
#include "dialogue/dialogue.h"
#include "dialogue/run_state.h"
#include "dialogue/summary.h"

namespace {

const char* const kInvalidResponse = " Invalid response.";
const char* const kOutOfRange = " Please enter value within range.";

// The prompt starts with a blank in column 1, so it fills columns 2 to its length plus 1, and each
// Ask function opens its field at length plus 3, one blank further on: an 8-character prompt takes
// columns 2–9 and its field starts at 11.
void WritePrompt(const std::string& prompt, int row) {
  crt::GotoXY(1, row);
  crt::ClrEol();
  crt::Write(" " + prompt);
}

// The row below a prompt holds the refusal of the previous answer until the
// next answer is closed.
void ClearMessageRow(int row) {
  crt::GotoXY(1, row + 1);
  crt::ClrEol();
}

void ShowRefusal(int row, const char* message) {
  crt::GotoXY(1, row + 1);
  crt::ClrEol();
  crt::WriteLn(message);
}

}  // namespace

// Records the marked summary row before ShowSummary redraws the summary from row 12, so the mark
// follows the question now asked. The body is then blanked in BodyAttr, rows 2–10, and the cursor
// is left at column 1 of row 3.
void ClearBody(int markedRow) {
  RunState.MarkedRow = markedRow;
  ShowSummary(12);
  crt::SetTextAttr(RunState.ScreenColors.BodyAttr);
  // Columns 1 and 80 keep what they hold; only the inside is blanked.
  for (int row = 2; row <= 10; ++row) {
    crt::GotoXY(2, row);
    crt::Write(std::string(78, ' '));
  }
  crt::GotoXY(1, 3);
}

// The field is one column wide and is not emptied by the first key. An empty field takes
// defaultKey, and the key is upper-cased before the test, so with accepted "YN" a typed y returns
// 'Y'. The answer is recorded under AskedName, which carries the directory for a per-directory
// question.
char AskChoice(const Question& question, const std::string& prompt, int row, char defaultKey,
               const std::string& about) {
  const Asking asking{question, about, prompt};
  const std::string accepted = question.accepted;
  for (;;) {
    WritePrompt(prompt, row);
    std::string field;
    const AnswerFrom from =
        FillField(asking, field, static_cast<int>(prompt.size()) + 3, row, 1, false, FieldMode::AnyText);
    ClearMessageRow(row);
    const char answer = field.empty() ? defaultKey : UpperChar(field[0]);
    if (accepted.find(answer) != std::string::npos) {
      RecordAnswer(AskedName(asking), prompt, std::string(1, answer), from);
      return answer;
    }
    ShowRefusal(row, kInvalidResponse);
  }
}

void AskInteger(const Question& question, const std::string& prompt, std::int16_t& value, int row) {
  const Asking asking{question, "", prompt};
  const auto minimum = static_cast<std::int16_t>(question.minimum);
  const auto maximum = static_cast<std::int16_t>(question.maximum);
  for (;;) {
    WritePrompt(prompt, row);
    // The field offers the current value only when it lies in range; otherwise it starts empty.
    std::string field = minimum <= value && value <= maximum ? std::to_string(value) : "";
    const AnswerFrom from = FillField(asking, field, static_cast<int>(prompt.size()) + 3, row, question.width,
                                      true, FieldMode::Digits);
    ClearMessageRow(row);
    bool readable = false;
    // An empty field leaves readable false, so it is always refused, just as RefusalOf refuses it
    // for an answers file.
    if (field.empty()) value = 0;
    else readable = ValInteger(field, value);
    if (readable && minimum <= value && value <= maximum) {
      RecordAnswer(question.name, prompt, field, from);
      return;
    }
    ShowRefusal(row, kOutOfRange);
    // With a range such as 1 to 20, -1 makes the next field start empty instead of showing the
    // refused number.
    value = -1;
  }
}

void AskReal(const Question& question, const std::string& prompt, double& value, int row) {
  const Asking asking{question, "", prompt};
  for (;;) {
    WritePrompt(prompt, row);
    // A real is offered with RealText to 4 places, and only when it is in range.
    std::string field = question.minimum <= value && value <= question.maximum ? RealText(value, 4) : "";
    const AnswerFrom from = FillField(asking, field, static_cast<int>(prompt.size()) + 3, row, question.width,
                                      true, FieldMode::RealNumber);
    ClearMessageRow(row);
    bool readable = false;
    if (field.empty()) value = 0;
    else readable = ValReal(field, value);
    if (readable && question.minimum <= value && value <= question.maximum) {
      RecordAnswer(question.name, prompt, field, from);
      return;
    }
    ShowRefusal(row, kOutOfRange);
    // After a refusal the next field shows 0 if the range holds 0, and starts empty otherwise.
    value = 0;
  }
}
