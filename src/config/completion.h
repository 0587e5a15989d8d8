// The completion message, the print question and the printed record of the
// configuration (the stage before the final screen).
#pragma once

#include "dialogue/question.h"

// Whether to print the record: "Print configuration record to LPT1? [y/N]".
extern const Question kPrintRecordQuestion;

void CompleteRun();
