// Telling the user what is wrong with a damaged dictionary and what of it
// could be read.
#pragma once

#include <ostream>
#include <string>

// For the dictionary just opened: nothing when its file is sound; otherwise
// one line for each fault found and one for what was read, each headed
// "morvadic: " and the name the user gave.
void ReportDamage(const std::string& name, std::ostream& out);
