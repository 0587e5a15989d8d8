// Lines of any length, read and copied a piece at a time: a stage decides
// what a line is by its start, and the rest streams through, so that no
// line is ever held whole, however long it is.
#pragma once

#include <cstddef>
#include <string>

#include "dos/text_file.h"

// The most of a line held at once: far more than any decision looks at
// (the first 255 characters).
constexpr std::size_t kLinePiece = 65536;

// The start of the next line, up to a piece; the rest stays to be read.
std::string ReadLineStart(dos::TextFile& in);

// Which step of a line's copy failed.
enum class LineCopyStep { None, Read, Write };

// Writes the line whose start has been read from in to out: the start, the
// rest a piece at a time as it is read, and CR LF; in then stands at the
// next line. Stops at the first failed step, which it names, leaving its
// I/O result pending.
LineCopyStep CopyLine(const std::string& start, dos::TextFile& in, dos::TextFile& out);
