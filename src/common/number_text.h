// Numbers in text, converted as the programs' runtime converts them: the
// conversions of the prompts, of MORVA.CFG and MORVA.LSP, and the four-decimal
// form of reals.
#pragma once

#include <cstdint>
#include <string>

// A whole number: optional leading blanks, an optional "+" or "-", then
// decimal digits or "$" followed by hexadecimal digits, and nothing else (a
// trailing blank makes it invalid). False when invalid or outside the type.
bool ValLongInt(const std::string& text, std::int32_t& value);
bool ValInteger(const std::string& text, std::int16_t& value);

// A real number: optional leading blanks, an optional sign, digits with an
// optional decimal point, an optional exponent "E" or "e" with an optional
// sign and digits; at least one digit before the exponent, nothing after.
bool ValReal(const std::string& text, double& value);

// The real rounded to the given number of decimals, without leading blanks,
// with a minus sign when negative: 1.619 with 4 gives "1.6190".
std::string RealText(double value, int decimals);
