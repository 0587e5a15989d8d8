// The program file copy stage of an Installation into another directory:
// the distribution's files copied into InstallDir and listed at the right
// edge of the summary area, then the dictionary and its two programs, from
// the distribution or from the directory the user names for them.
#pragma once

#include <string>

// Copies a file by its name part from one directory into another and shows
// the name at the cursor; a failed copy ends the installer with its result
// code.
void CopyProgramFile(const std::string& name, const std::string& sourceDir,
                     const std::string& destinationDir);

// The whole stage, from SourceDir into InstallDir, with SourceDir current.
// Saves the user words of an old dictionary before a new one replaces it,
// and sets DictSourceDir when the dictionary is not in SourceDir.
void CopyEditorFiles();
