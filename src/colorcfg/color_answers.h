// The colour configurator's answers by name: each of the eleven items by
// its label on the configurator screen ("Editor normal text"), given a
// colour by its number or its name ("1" or "blue").
#pragma once

#include <string>

#include "common/answers.h"

// What the items make of a line of an answers file, before the run starts
// (answers.h): a background item takes 0 to 7, a foreground 0 to 15.
AnswerCheck CheckColorAnswer(const std::string& name, const std::string& value);

// Gives the items the answers file's colours, once MORVA.CFG has been
// read; an item the file leaves out keeps the colour read, for the keys
// to change.
void AnswerColors();

// The eleven colours as the editing left them, for --write-answers, each
// from where it came: the file, the keys, or the colour read.
void RecordColors();
