// Padding, trimming, centring and upper-casing of byte strings in the DOS
// code page. None changes its arguments or fails.
#pragma once

#include <cstdint>
#include <string>

// S followed by as many c as make the length n; never shortened.
std::string PadRightWith(const std::string& s, char c, int n);
std::string PadRight(const std::string& s, int n);

// Blank characters are the codes 00 to 20 hex; codes from 80 hex up are not.
std::string TrimLeft(const std::string& s);
std::string TrimRight(const std::string& s);
std::string TrimBoth(const std::string& s);

// S placed in width characters c, an odd surplus putting the extra c on the
// right; S itself when it is width characters or longer.
std::string CenterWith(const std::string& s, char c, int width);
std::string CenterBlank(const std::string& s, int width);

// "a" to "z" become "A" to "Z"; codes 128 and above go through the
// case-mapping source chosen by SetUpCaseMapping; all others stay.
char UpperChar(char c);
std::string UpperString(const std::string& s);

// Chooses the case-mapping source: the built-in CaseMapTable, or the
// country's case map when DOS gives one. Each program calls it at start.
void SetUpCaseMapping();
