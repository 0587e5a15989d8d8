// The questions shared by the ACAD.PGP and ACAD.LSP stages, and the names
// of every question of both.
#include "acad/acad_file_questions.h"

#include <algorithm>

#include "acad/acad_dirs.h"
#include "acad/drive_search.h"
#include "common/answers.h"
#include "common/paths.h"
#include "console/cp437.h"
#include "console/program_exit.h"
#include "console/screen.h"
#include "dialogue/dialogue.h"

namespace {

constexpr Question kAcadPgpInstall = YesNoQuestion("acad-pgp", true);
constexpr Question kAcadPgpDirectory = DirectoryQuestion("acad-pgp-directory", "ACAD.PGP");
constexpr Question kAcadPgpDirectoryRetry = ChoiceQuestion("acad-pgp-directory-retry", "RQ");
constexpr Question kAcadLspInstall = YesNoQuestion("acad-lsp", true);
constexpr Question kAcadLspDirectory = DirectoryQuestion("acad-lsp-directory", "ACAD.LSP");
constexpr Question kAcadLspDirectoryRetry = ChoiceQuestion("acad-lsp-directory-retry", "RQ");

// The lines about the files of directories that the list does not hold.
void RefuseAnswersNotIn(const Question& question, const AcadDirList& found, const std::string& fileName) {
  // Each answers-file line of the install question is kept only if its subject equals the answer
  // key of some directory the search found; the key form is what an answers-file line names its
  // directory by.
  for (const AnswerAbout& answer : AnswersAbout(question.name)) {
    const bool listed = std::any_of(found.begin(), found.end(), [&](const std::string& directory) {
      return AnswerKey(directory) == answer.about;
    });
    // The first unmatched line ends the run with kExitAnswersRefused, quoting that line and
    // showing its directory converted from code page 437 to UTF-8.
    if (!listed)
      throw ProgramExit{kExitAnswersRefused,
                        AnswerLineMessage(answer.line, "the drive search found no " + fileName + " in " +
                                                               crt::Cp437TextToUtf8(answer.about))};
  }
}

}  // namespace

const Question kAcadPgpAutomaticQuestion = YesNoQuestion("acad-pgp-automatic");
const Question kAcadLspAutomaticQuestion = YesNoQuestion("acad-lsp-automatic");
const Question kRemoveOldFunctionsQuestion = YesNoQuestion("remove-old-functions");

// Each stage pairs its per-file install question with the directory and retry questions used when
// no file was found; the list ends with a null entry.
const AcadFileQuestions kAcadPgpFileQuestions{&kAcadPgpInstall,
                                              {&kAcadPgpDirectory, &kAcadPgpDirectoryRetry, nullptr}};
const AcadFileQuestions kAcadLspFileQuestions{&kAcadLspInstall,
                                              {&kAcadLspDirectory, &kAcadLspDirectoryRetry, nullptr}};

const std::vector<const Question*>& AcadQuestions() {
  // Built once on first call; the order follows the run, the drive search first, then the ACAD.PGP
  // stage, then the ACAD.LSP stage.
  static const std::vector<const Question*> questions = {
      &kSearchDrivesQuestion,     &kAcadPgpAutomaticQuestion,   &kAcadPgpInstall,
      &kAcadPgpDirectory,         &kAcadPgpDirectoryRetry,      &kAcadLspAutomaticQuestion,
      &kRemoveOldFunctionsQuestion, &kAcadLspInstall,           &kAcadLspDirectory,
      &kAcadLspDirectoryRetry};
  return questions;
}

void RefuseAnswersForFilesNotFound() {
  // Without strict answers, unmatched lines are left alone.
  if (!StrictAnswers()) return;
  // Only the install questions are checked, because they are the ones answered per directory.
  RefuseAnswersNotIn(kAcadPgpInstall, AcadDirs.AcadPgpDirs, "ACAD.PGP");
  RefuseAnswersNotIn(kAcadLspInstall, AcadDirs.AcadLspDirs, "ACAD.LSP");
}

void AskNewAcadFileDirectory(const AcadFileQuestions& questions, const std::string& fileName,
                             int summaryRow, std::string& directory, const std::string& proposed) {
  ClearBody(summaryRow);
  crt::WriteLn(" An " + fileName + " file was not found on your system.  Enter a drive/directory where");
  crt::WriteLn(" one can be created (preferably your AutoCAD system directory).");
  DirectoryRequest request;
  // The PGP stage proposes the install directory; the LSP stage proposes the last ACAD.PGP
  // directory.
  request.questions = questions.newFileDirectory;
  request.label = fileName;
  request.defaultText = proposed;
  request.quitEndsInstaller = true;
  // AskDirectory writes the accepted entry into directory and sets done; until then the request is
  // asked again.
  bool done = false;
  while (!done) AskDirectory(directory, request, done);
}

bool InstallInAcadFile(const AcadFileQuestions& questions, const std::string& fileName, int summaryRow,
                       std::int16_t position, std::int16_t found, const std::string& directory) {
  const std::string file = WithBackslash(directory) + fileName;
  // No file there means yes without a question, and the stage then makes the file.
  if (!FileExists(file)) return true;
  ClearBody(summaryRow);
  // For example, position 2 and found 3 give "File (2) of (3) ACAD.PGP files found."
  crt::WriteLn(" File (" + std::to_string(position) + ") of (" + std::to_string(found) + ") " +
               fileName + " files found.");
  // Only an answer of 'Y' counts as yes; the directory is passed so an answers-file line can
  // answer for that one file.
  return AskChoice(*questions.install, "Install MORVA in " + file + "? [Y/n]", 4, 'Y', directory) == 'Y';
}

void ShowInstallingIn(const std::string& fileName, int summaryRow, const std::string& directory) {
  ClearBody(summaryRow);
  crt::Write(" Installing MORVA in " + WithBackslash(directory) + fileName + "...");
}
