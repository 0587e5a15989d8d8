// Directory entry: what the user types at a directory prompt is normalised,
// changed into, optionally created, checked for a required file and turned
// into DOS's full form.
#include "dialogue/directory_entry.h"

#include <string>

#include "common/paths.h"
#include "common/text.h"
#include "console/screen.h"
#include "dialogue/dialogue.h"
#include "dos/drive_services.h"
#include "dos/io_result.h"

namespace {

// Prompts are asked on this row, and messages use the row below it, which ClearMessageRow blanks.
constexpr int kPromptRow = 6;

const char* const kInstallationAborted = " MORVA Installation aborted.";

// Quit either ends the installer or hands the loop back to the caller.
void QuitDirectoryQuestion(const DirectoryRequest& request, bool& done) {
  // AbortInstaller does not return, so done is set only when Quit hands control back to the
  // caller.
  if (request.quitEndsInstaller) AbortInstaller({kInstallationAborted}, kExitQuitAtPrompt);
  done = true;
}

void ClearMessageRow() {
  crt::GotoXY(1, kPromptRow + 1);
  crt::ClrEol();
}

// The drive whose current directory names the directory: the one it names
// with a leading letter and colon, else the current drive (0).
int DriveOf(const std::string& directory) {
  // Drive numbers start at 1 for A, and 0 means the current drive; "d:\acad" gives 'D' - 'A' + 1 =
  // 4.
  if (directory.size() >= 2 && directory[1] == ':') return UpperChar(directory[0]) - 'A' + 1;
  return 0;
}

}  // namespace

void AskDirectory(std::string& directory, const DirectoryRequest& request, bool& done) {
  std::string field = request.defaultText;
  done = false;
  const std::string lead = " " + request.label + " Directory: ";
  crt::GotoXY(1, kPromptRow);
  crt::ClrEol();
  crt::Write(lead);
  const int labelLength = static_cast<int>(request.label.size());
  const Asking asking{*request.questions.entry, "", TrimBoth(lead)};
  // The lead is label + 13 characters long, so the field starts right after it and always ends at
  // column 79; for a 4-letter label it starts at column 18 and is 62 wide.
  const AnswerFrom from =
      FillField(asking, field, labelLength + 14, kPromptRow, 66 - labelLength, true, FieldMode::AnyText);
  const std::string typed = TrimBoth(UpperString(field));
  RecordAnswer(AskedName(asking), asking.text, typed, from);
  ClearMessageRow();

  // An empty answer never reaches the directory checks; Retry leaves done false, so the caller
  // asks again.
  if (typed.empty()) {
    const char answer = AskChoice(*request.questions.retry, "No directory specified.  Retry or Quit? [R/q]",
                                  kPromptRow, 'R');
    if (answer == 'Q') QuitDirectoryQuestion(request, done);
    else done = false;
    return;
  }
  directory = ShortPathName(typed);
  CheckDirectory(directory, request, false, done);
}

void CheckDirectory(std::string& directory, const DirectoryRequest& request, bool creationFailed,
                    bool& done) {
  // An empty directory returns with done unchanged.
  if (directory.empty()) return;

  dos::ChangeDirectory(directory);
  // A failed change means the directory is missing, or could not be made when creationFailed is
  // set.
  if (dos::IoResult() != dos::kIoOk) {
    ClearMessageRow();
    char answer;
    if (creationFailed) {
      answer = AskChoice(*request.questions.retry,
                         "Unable to create " + directory + ".  Retry or Quit? [R/q]", kPromptRow, 'R');
    } else if (request.offerCreateDirectory) {
      answer = AskChoice(*request.questions.create,
                         "Directory " + directory + " not found.  Retry, Quit or Create it? [R/q/c]",
                         kPromptRow, 'R');
    } else {
      answer = AskChoice(*request.questions.retry,
                         "Directory " + directory + " not found.  Retry or Quit? [R/q]", kPromptRow, 'R');
    }
    if (answer == 'Q') {
      QuitDirectoryQuestion(request, done);
    } else if (answer == 'R') {
      done = false;
    } else {
      // The nested CheckDirectory goes back to the source directory itself, so this path returns
      // without doing so.
      dos::MakeDirectory(directory);
      if (dos::IoResult() != dos::kIoOk) {
        CheckDirectory(directory, request, true, done);
      } else {
        // A directory made just now cannot hold the required file yet.
        DirectoryRequest made = request;
        made.requiredFile.clear();
        CheckDirectory(directory, made, false, done);
      }
      return;
    }
    // The failed change may leave an I/O result pending, and ReturnToSourceDir ignores it.
    ReturnToSourceDir();
    return;
  }

  std::string fullForm;
  // The drive's current directory, now the one just entered, gives DOS's full form; if that lookup
  // fails, the typed form stays.
  if (dos::GetCurrentDirectory(DriveOf(directory), fullForm)) directory = fullForm;

  if (request.requiredFile.empty()) {
    done = true;
  } else if (FileExists(WithBackslash(directory) + request.requiredFile)) {
    done = true;
  } else {
    ClearMessageRow();
    const std::string missing = request.requiredFile + " not found in " + directory;
    const char answer =
        request.acceptMissingFile
            ? AskChoice(*request.questions.create, missing + ".  Retry, Quit or Create one? [R/q/c]",
                        kPromptRow, 'R')
            : AskChoice(*request.questions.retry, missing + ".  Retry or Quit? [R/q]", kPromptRow, 'R');
    if (answer == 'Q') QuitDirectoryQuestion(request, done);
    else done = answer == 'C';
  }
  // The check changed the current directory, so the start drive and SourceDir are restored on
  // every path that ends here.
  ReturnToSourceDir();
}
