// The routines that the ACAD.LSP stage takes out of an ACAD.LSP: the heads
// it recognises (the editor's own commands and helpers, old and new), and
// the removal of a routine from its head to the line on which its
// parentheses balance.
#pragma once

#include <cstdint>
#include <string>

struct RoutineHead {
  const char* head;   // looked for anywhere in a line's key
  const char* name;   // as the messages name the routine
  bool showMessage;   // whether the removal is shown on row 8
};

// The first head, in the order they are tried, that occurs in a line's key
// (line_key.h); none when no head does.
const RoutineHead* FindRoutineHead(const std::string& key);

// The state of one removal, reset before each line of the copy is examined.
// The counts are wide enough for any line: one line may be gigabytes long.
struct RoutineRemoval {
  std::int64_t opening = 0;  // parentheses counted since the head
  std::int64_t closing = 0;
  bool RoutineOpen = true;
  bool ParenError = false;   // more closing than opening parentheses
  bool RemovalDone = false;
  bool lineCounted = false;  // something of the current line has been counted
};

// Adds the parentheses of a piece of the current line to the counts,
// wherever they stand (in strings and comments too). A line is counted a
// piece at a time, and then judged (JudgeRoutine).
void CountParens(const std::string& piece, RoutineRemoval& removal);
// At the end of a line: judges the routine open, complete or in error by
// the counts. An empty line changes nothing.
void JudgeRoutine(RoutineRemoval& removal);

// Leaves out the routine whose head is on the current line, of which
// InText has given the start: reads InText on until the parentheses
// counted since the head balance or the file ends. Too many closing
// parentheses end the installer with the message that the routine must be
// removed by hand.
void RemoveRoutine(const RoutineHead& head, const std::string& currentLineStart,
                   RoutineRemoval& removal);
