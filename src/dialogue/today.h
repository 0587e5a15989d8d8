// Today's date as the installer shows and prints it.
#pragma once

#include <string>

// Today's date as mm/dd/yy.
std::string TodayString();
