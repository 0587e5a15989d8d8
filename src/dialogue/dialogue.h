// The installer's dialogue primitives: the key reader that turns Ctrl-C into
// the abort, the one-line field editor, the three prompts built on it, the
// blanking of the dialogue area, the check after every file step, and the
// one way out (QuitInstaller).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/answers.h"
#include "dialogue/question.h"
#include "dos/text_file.h"

// One key press: the character code (1 to 255), 100 plus the scan code for
// an extended key whose scan code is 59 to 132, 0 for any other extended key.
using KeyCode = std::uint16_t;

enum class FieldMode { AnyText, Digits, RealNumber };

// The three text files shared by every file step; QuitInstaller closes them.
extern dos::TextFile InText;      // the one file being read
extern dos::TextFile OutText;     // the one file being written, the printer included
extern dos::TextFile RenameText;  // only for renaming and erasing backups

// Toggled by Ins inside a field; false again whenever a field is finished.
extern bool InsertMode;

// Resets InsertMode and abandons the three files: at program start, and as an
// exit action for the ways out that bypass QuitInstaller (a used up key script).
void ResetDialogue();

// The installer's exit codes, one for each way a run ends without doing its
// job, so that a script tells a failed installation from a good one; the
// screen tells the same ways apart for a person. 2 to 4 are the program's
// and the key script's (program.h, program_exit.h).
enum InstallerExit : int {
  kExitInstalled = 0,
  kExitBreak = 5,             // Ctrl-C or Ctrl-Break at a key read
  kExitQuitAtPrompt = 6,      // Quit at a directory prompt
  kExitFilesMissing = 7,      // a distribution file is missing
  kExitFileError = 8,         // a file step failed ("File error" and its step code)
  kExitCopyError = 9,         // a distribution file could not be copied
  kExitParenthesisError = 10, // an old routine in ACAD.LSP does not balance
  kExitPrinterError = 11,     // the printed record could not be printed
};

// Ends the installer with the cursor at column 1 of the given row: restores
// the cursor, StartAttr, the start drive and SourceDir, closes the three
// files and throws ProgramExit with the exit code.
[[noreturn]] void QuitInstaller(int row, InstallerExit exitCode);

// Makes the start drive current and SourceDir its directory again, ignoring
// any error, a pending one included.
void ReturnToSourceDir();

// The way every abort ends: clears the screen in StartAttr, writes the lines
// one per row from row 1 and quits with the cursor on the row of the last.
[[noreturn]] void AbortInstaller(const std::vector<std::string>& lines, InstallerExit exitCode);

// Waits for a key; Ctrl-C and Ctrl-Break end the installer with "^C".
KeyCode ReadKeyCode(char& character);

void EditField(std::string& text, int column, int row, int width, bool replaceFirst,
               FieldMode mode);

// The field of one asking of a question: filled by the answers file, or,
// when the question takes its default, left as offered, and drawn as if
// typed; otherwise edited by the keys (EditField). Gives where the answer
// came from; the text ends trimmed as EditField leaves it.
AnswerFrom FillField(const Asking& asking, std::string& text, int column, int row, int width,
                     bool replaceFirst, FieldMode mode);

// Marks a summary row (0 for none), redraws the summary, blanks the dialogue
// area and leaves the cursor at column 1 of row 3.
void ClearBody(int markedRow);

// Returns when no I/O result is pending; otherwise ends the installer naming
// the step code.
void CheckIo(int stepCode);

// The prompts, each for a question whose rules it applies (question.h): the
// keys a choice takes, the range and width of a number. about names the
// directory a question asked for each directory is about. The answer each
// settles on is recorded for --write-answers.
char AskChoice(const Question& question, const std::string& prompt, int row, char defaultKey,
               const std::string& about = "");
void AskInteger(const Question& question, const std::string& prompt, std::int16_t& value, int row);
void AskReal(const Question& question, const std::string& prompt, double& value, int row);
