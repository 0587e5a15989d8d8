// MORVA.LSP, the AutoLISP file of the editor's AutoCAD interface: reading
// the settings back from its SETQ lines, and copying it with those lines
// rewritten from the settings, either as the file itself (plain mode) or as
// the marked block that the ACAD.LSP stage appends to an ACAD.LSP.
#pragma once

#include <optional>
#include <string>

#include "dialogue/editor_settings.h"

// The directory with a backslash at its end and every backslash turned into
// "/": C:\MORVA gives C:/MORVA/, C:\ gives C:/.
std::string SlashPath(const std::string& directory);

// Applies one line of MORVA.LSP to the settings: the first reading key that
// occurs in the line (compared exactly, upper case) sets its setting; a
// line without one changes nothing.
void ReadLispSettingLine(const std::string& line, EditorSettingsRecord& settings);

// What the copy makes of one line.
struct LispLineRewrite {
  enum Kind { Drop, Keep, Replace } kind;
  std::string replacement;  // the canonical line, for Replace
};
// The decision for one line of MORVA.LSP, given the settings and the
// editor's directory: a line of blanks alone is dropped; keys are matched on
// the first 255 characters of the line, without its leading blanks and
// upper-cased. The line may be given by its start alone, where text follows
// it or the start is more than blanks.
LispLineRewrite RewriteLispLine(const std::string& line, const EditorSettingsRecord& settings,
                                const std::string& installDir, bool markedBlock);

// Reads InstallDir's MORVA.LSP, when there is one, into EditorSettings.
void ReadLispSettings();

// Copies the open InText to the open OutText line by line with the settings
// lines rewritten from EditorSettings, and closes both. In marked-block mode
// the copy is framed by the begins and ends markers and leaves out the
// file's end line.
void CopyLispSettings(bool markedBlock);
