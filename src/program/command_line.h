// The programs' command lines: --help and --version answered on standard
// output before anything starts (no screen, no drive, no file), --drives
// answered with the drive map before the screen starts, and the one line of
// error for an argument a program does not take.
#pragma once

#include <optional>

#include "program/program.h"

// Answers a command line that is "--help" or "--version" alone: prints
// helpText, or "<name> <version>", on standard output. Gives the exit code,
// 0 or, when standard output cannot be written, 2 with a message on standard
// error; nullopt for any other command line, which is the program's to read.
std::optional<int> AnswerHelpOrVersion(const char* name, const char* helpText, int argc,
                                       char** argv);

// The command line of a program, whose run takes the options --preview or
// --preview=FILE, --answers FILE (else the file MORVA_ANSWERS names),
// --strict with an answers file, and --write-answers FILE, each at most
// once and given in options: nullopt when the program is to run; otherwise
// the exit code of the answer, which is --help or --version as above,
// --drives (drive_listing.h) or --undo (run_undo.h), each given alone, or
// for anything else one line on standard error and exit code 2.
std::optional<int> AnswerCommandLine(const char* name, const char* helpText, int argc, char** argv,
                                     RunOptions& options);
