// The key of a line of ACAD.PGP or ACAD.LSP: the text that the stages look
// at when they decide whether a line is the editor's.
#pragma once

#include <string>

// The line's first 255 characters (all a DOS program reads of a line)
// without the leading characters of codes up to 32, upper-cased. The line
// itself is carried whole; only what it is taken for is decided here.
std::string LineKey(const std::string& line);
