// The ACAD.LSP stage: the editor's demand-loading block, taken from
// MORVA.LSP, goes to the end of every ACAD.LSP the user confirms, after the
// blocks and routines of earlier installations have been taken out.
// AutoCAD's protected Lisp files are left alone.
#pragma once

#include <string>

// Whether an ACAD.LSP is one of AutoCAD's protected Lisp files: its first
// line begins with the words that mark them, in any case.
bool IsProtectedLispFile(const std::string& path);

// Rewrites the ACAD.LSP of AcadLspDir, or makes it, and appends the block.
void EditAcadLsp();

// The whole stage: the explanation and the two questions, a directory for
// a new ACAD.LSP when the search found none, then every directory of the
// list, each file confirmed and, unless protected, backed up and
// rewritten. Sets RemoveOldFunctions, AcadLspStatus, AcadLspEdited and
// AcadLspDir.
void EditAcadLspFiles();
