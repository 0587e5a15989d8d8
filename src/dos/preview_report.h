// What a preview tells of its run: every name the run changed on the
// drives, by its DOS path, as a person reads a patch. New directories come
// first, then renames and backup copies in the order the run made them,
// then each changed name: a text file as a unified diff of its lines, whose
// headers carry the file's DOS date and attributes; any other file as one
// line with its size, date and attributes before and after.
//
//   mkdir C:\MORVA
//   rename C:\MORVA\MORVA.CFO -> C:\MORVA\MORVA.001
//   copy C:\ACAD\ACAD.PGP -> C:\ACAD\ACAD_PGP.OLD
//   binary C:\MORVA\MORVA.EXE: none -> 110 bytes, 1992-03-14 10:00:00 A
//   --- C:\ACAD\ACAD.PGP<TAB>1992-03-14 10:00:00 A
//   +++ C:\ACAD\ACAD.PGP<TAB>2026-12-13 14:02:10 A
//   @@ -3,2 +3,3 @@
//   ...
//
// A text file that is new or erased has /dev/null on the other side; the
// names a rename or a copy makes are diffed against what they were given.
// Last, what each printer outside the drives would have got (the record's
// file on a drive is a changed name like any other), in one line each:
//
//   print LPT1: 1234 bytes
#pragma once

#include <string>

namespace dos {

// The report of the preview now running (changes/preview_copies.h): what the run
// has changed so far. Empty when it changed nothing.
std::string PreviewReport();

}  // namespace dos
