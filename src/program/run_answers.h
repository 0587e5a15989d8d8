// The answers file of a run on the host: read and checked before the run
// starts, and the run's answers written out when it ends (--answers,
// MORVA_ANSWERS, --strict, --write-answers).
#pragma once

#include <string>

#include "program/program.h"

// Starts the run's answers (answers.h) from the file that options name, or
// without one. Throws AnswersFileError with the message to print for a
// file that cannot be read, is a directory or holds more than 1 MiB, and
// for a line refused.
void StartRunAnswers(const char* name, const RunOptions& options);

// Writes the answers the run settled on to the file that options name,
// when they name one. Gives why it could not, or "".
std::string WriteRunAnswers(const RunOptions& options);
