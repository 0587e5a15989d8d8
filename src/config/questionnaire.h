// The questionnaire that asks for the editor's start-up settings, one
// question at a time, offering the current values as the answers that
// Enter alone accepts.
#pragma once

#include <vector>

#include "dialogue/question.h"

// Asks the 24 questions in their order, storing each answer in
// EditorSettings at once; questions that do not apply to this machine or
// to the earlier answers are passed over.
void AskSettings();

// The questionnaire's questions, named after the settings they set.
const std::vector<const Question*>& SettingsQuestions();
