// The names of the installer's questions.
#include "installer/installer_questions.h"

#include "acad/acad_file_questions.h"
#include "config/completion.h"
#include "config/questionnaire.h"

namespace {

// These five are reached only through the DirectoryQuestions sets and the full list below.
constexpr Question kDirectory = DirectoryQuestion("directory", "MORVA");
constexpr Question kDirectoryRetry = ChoiceQuestion("directory-retry", "RQ");
// Its choice string has one letter more than the retry question's.
constexpr Question kCreateDirectory = ChoiceQuestion("create-directory", "RQC");
constexpr Question kDictionaryDirectory = DirectoryQuestion("dictionary-directory", "MORVA.DIC");
constexpr Question kDictionaryDirectoryRetry = ChoiceQuestion("dictionary-directory-retry", "RQ");

}  // namespace

const Question kSetupModeQuestion = ChoiceQuestion("setup-mode", "IC");
const Question kAutoLispKindQuestion = IntegerQuestion("autolisp-kind", 1, 2, 1);

const DirectoryQuestions kEditorDirectoryQuestions{&kDirectory, &kDirectoryRetry, &kCreateDirectory};
// The dictionary's set has no question for creating its directory.
const DirectoryQuestions kDictionaryDirectoryQuestions{&kDictionaryDirectory, &kDictionaryDirectoryRetry,
                                                       nullptr};

const std::vector<const Question*>& InstallerQuestions() {
  // The list is built once, on first call. It holds the installer's own questions, then the
  // settings questions, then the AutoLISP file questions, then the printed-record question. Every
  // line of an answers file is checked against this order.
  static const std::vector<const Question*> questions = [] {
    std::vector<const Question*> all = {&kSetupModeQuestion, &kAutoLispKindQuestion, &kDirectory,
                                        &kDirectoryRetry,    &kCreateDirectory,      &kDictionaryDirectory,
                                        &kDictionaryDirectoryRetry};
    all.insert(all.end(), SettingsQuestions().begin(), SettingsQuestions().end());
    all.insert(all.end(), AcadQuestions().begin(), AcadQuestions().end());
    all.push_back(&kPrintRecordQuestion);
    return all;
  }();
  return questions;
}

// An answer is checked against the whole list, so a name belonging to any stage's question is
// accepted here.
AnswerCheck CheckInstallerAnswer(const std::string& name, const std::string& value) {
  return CheckAnswer(InstallerQuestions(), name, value);
}
