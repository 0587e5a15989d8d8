// Every question of the installer by its name, as an answers file gives
// them: the run's own questions (the kind of run, the AutoLISP
// environment, the editor's and the dictionary's directories) and those
// of the stages.
#pragma once

#include <string>
#include <vector>

#include "common/answers.h"
#include "dialogue/directory_entry.h"
#include "dialogue/question.h"

// "Installation or Configuration? [I/c]" and "Enter 1 or 2:".
extern const Question kSetupModeQuestion;
extern const Question kAutoLispKindQuestion;

// The editor's directory, with the offer to create it for an
// Installation, and the directory that holds MORVA.DIC when the
// distribution has none.
extern const DirectoryQuestions kEditorDirectoryQuestions;
extern const DirectoryQuestions kDictionaryDirectoryQuestions;

// All of them.
const std::vector<const Question*>& InstallerQuestions();

// What the installer's questions make of a line of an answers file, before
// the run starts (answers.h).
AnswerCheck CheckInstallerAnswer(const std::string& name, const std::string& value);
