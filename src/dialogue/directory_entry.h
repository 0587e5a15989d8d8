// Asking the user for a directory: the prompt on row 6, the normalisation
// of what was typed, the change into it, the offer to create it, the test
// for a file that must be in it, and DOS's full form of its name.
#pragma once

#include <string>

#include "dialogue/question.h"

// The questions of a directory prompt, by which an answers file answers
// it: the directory typed, the Retry or Quit [R/q] that follows a
// directory not accepted, and, where creating is offered, Retry, Quit or
// Create [R/q/c] (none where it is not).
struct DirectoryQuestions {
  const Question* entry;
  const Question* retry;
  const Question* create;
};

// What a caller asks for; the table of callers fixes these per question.
struct DirectoryRequest {
  DirectoryQuestions questions;
  std::string label;          // shown in the prompt: "MORVA", "MORVA.DIC", ...
  std::string requiredFile;   // a file that must be in the directory; empty for none
  std::string defaultText;    // the text the field offers
  bool offerCreateDirectory = false;
  bool acceptMissingFile = false;  // the caller then creates the file itself
  bool quitEndsInstaller = true;   // otherwise Quit only ends the caller's loop
};

// Asks once and validates once. The caller repeats the call while done is
// false. The directory holds the normalised typed text, then, once DOS has
// accepted it, its full form (C:\MORVA).
void AskDirectory(std::string& directory, const DirectoryRequest& request, bool& done);

// Validates a directory that already holds normalised text; afterwards the
// start drive and SourceDir are current again.
void CheckDirectory(std::string& directory, const DirectoryRequest& request, bool creationFailed,
                    bool& done);
