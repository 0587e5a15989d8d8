// The settings lines of MORVA.LSP: reading them back, rewriting them, and
// the lines of the two start-up files.
#include <gtest/gtest.h>

#include <functional>

#include "config/lisp_settings.h"
#include "config/startup_files.h"
#include "settings_text.h"

namespace {

// Each case pairs a line with a lambda that sets, on a default record, only the fields that line
// is expected to change; an empty lambda means the line must change nothing.
struct ReadCase {
  const char* line;
  std::function<void(EditorSettingsRecord&)> expect;
};

TEST(ReadLispSettingLine, KeysSetTheirSettings) {
  // Only the keys P, T, M, S, R and C are read back. A key matches only in upper case, after
  // leading blanks, with a trailing comment allowed and exponent notation accepted. A value that
  // does not parse, is empty or lacks the closing parenthesis stores 0 rather than leaving the
  // default pitch of 1.619.
  const ReadCase cases[] = {
      {"(SETQ MORVAP 1.5) ;comment", [](auto& s) { s.TextPitch = 1.5; }},
      {"  (SETQ MORVAP 15e-1 ) ", [](auto& s) { s.TextPitch = 1.5; }},
      {"(SETQ MORVAP abc)", [](auto& s) { s.TextPitch = 0; }},
      {"(SETQ MORVAP )", [](auto& s) { s.TextPitch = 0; }},
      {"(SETQ MORVAP 1.5", [](auto& s) { s.TextPitch = 0; }},  // no closing parenthesis
      {"(setq morvap 1.5)", [](auto&) {}},                     // reading is case-sensitive
      {"(SETQ MORVAT 0.5) ;Table tolerance", [](auto& s) { s.TableTolerance = 0.5; }},
      {"(SETQ MORVAM T) ;x", [](auto& s) { s.MemoryManagement = false; }},
      {"(SETQ MORVAS T)", [](auto& s) { s.InsertPointSort = false; }},
      {"(SETQ MORVAR T)", [](auto& s) { s.RestoreFeature = true; }},
      {"(SETQ MORVAC T)", [](auto& s) { s.ComPortResets = true; }},
      {"(SETQ MORVAB NIL)", [](auto&) {}},                     // never read back
      {"(SETQ MORVAL \"D:/X/\")", [](auto&) {}},
  };
  // Every case starts from a fresh default record, so a line that wrongly touched a second field
  // would show up in the comparison below.
  for (const auto& c : cases) {
    EditorSettingsRecord actual;
    ReadLispSettingLine(c.line, actual);
    EditorSettingsRecord expected;
    c.expect(expected);
    // The whole record is compared as text, and the brackets make leading and trailing blanks in
    // the line visible in a failure.
    EXPECT_EQ(SettingsText(actual), SettingsText(expected)) << "line: [" << c.line << "]";
  }

  // NIL turns the four flags back.
  EditorSettingsRecord flipped;
  // These four values are the ones a T value produces, which is the opposite sense to the field
  // name for M and S. Reading NIL for each must give back exactly the default record.
  flipped.MemoryManagement = false;
  flipped.InsertPointSort = false;
  flipped.RestoreFeature = true;
  flipped.ComPortResets = true;
  // All four lines are read into the same record, one after another.
  for (const char* line : {"(SETQ MORVAM NIL)", "(SETQ MORVAS NIL)", "(SETQ MORVAR NIL)",
                           "(SETQ MORVAC NIL)"})
    ReadLispSettingLine(line, flipped);
  EXPECT_EQ(SettingsText(flipped), SettingsText(EditorSettingsRecord{}));
}

// The replacement text is only checked for Replace cases.
struct RewriteCase {
  std::string line;
  LispLineRewrite::Kind kind;
  std::string replacement;
};

TEST(RewriteLispLine, CanonicalLinesKeptLinesAndDroppedLines) {
  // Only the tolerance and the AutoLISP kind differ from the defaults, so the pitch is written as
  // its default 1.6190 and kind 2 writes MORVAB as T.
  EditorSettingsRecord s;
  s.TableTolerance = 0.25;
  s.AutoLispKind = 2;
  // Short names keep the expected kind visible in each row of the table.
  const auto R = LispLineRewrite::Replace;
  const auto K = LispLineRewrite::Keep;
  const auto D = LispLineRewrite::Drop;
  // A recognised key is matched on the upper-cased line, after blanks, tabs or a leading
  // semicolon. Its whole line is replaced by the value from the record, with numbers written to
  // four decimals, followed by a fixed comment. MORVAL and MORVAD take the slash form of the
  // directory argument. MORVAD with T is kept as it is. Blank lines are dropped, and any other
  // line is kept.
  const RewriteCase cases[] = {
      {"(SETQ MORVAP 2.0) ;old comment", R,
       "(SETQ MORVAP 1.6190) ;Text pitch factor, default 1.619, range 1.0 to 2.0"},
      {"(setq morvap 1.5)", R,  // rewriting compares upper-cased lines
       "(SETQ MORVAP 1.6190) ;Text pitch factor, default 1.619, range 1.0 to 2.0"},
      {";(SETQ MORVAP 2.0)", R,  // a disabled line becomes active
       "(SETQ MORVAP 1.6190) ;Text pitch factor, default 1.619, range 1.0 to 2.0"},
      {"(SETQ MORVAT 1.0)", R,
       "(SETQ MORVAT 0.2500) ;Table tolerance factor, default 1.5, range 0.1 to 2.0"},
      {"(SETQ MORVAM T)", R,
       "(SETQ MORVAM NIL) ;Disable memory management, T = disable, NIL = enable"},
      {"(SETQ MORVAS T)", R,
       "(SETQ MORVAS NIL) ;Sort by LLH coordinates, T = LLH, NIL = insert point"},
      {"(SETQ MORVAR T)", R,
       "(SETQ MORVAR NIL) ;Enable restore files, T = enable, NIL = disable"},
      {"(SETQ MORVAC T)", R,
       "(SETQ MORVAC NIL) ;Enable COM port resets, T = enable, NIL = disable"},
      {"(SETQ MORVAB NIL)", R,
       "(SETQ MORVAB T) ;T = R10 Ext. AutoLISP/AutoCAD 386, NIL = R9/R10 Reg. AutoLISP"},
      {"(SETQ MORVAL \"A:/\")", R,
       "(SETQ MORVAL \"C:/MORVA/\") ;MORVA's Lisp file directory, see MORVA Manual"},
      {"   (SETQ MORVAD NIL)", R,
       "(SETQ MORVAD \"C:/MORVA/\") ;MORVA's Read/Write Directory, see MORVA Manual"},
      {"\t(SETQ MORVAD \"X\")", R,
       "(SETQ MORVAD \"C:/MORVA/\") ;MORVA's Read/Write Directory, see MORVA Manual"},
      {"(SETQ MORVAD T)", K, ""},
      {"  (DEFUN C:CE () (MORVA_CE)) ", K, ""},
      {"(PRINC) ;END OF FILE", K, ""},
      {"", D, ""},
      {" \t  ", D, ""},
  };
  for (const auto& c : cases) {
    // The last argument is false, so the end-of-file line is not treated as the end of a marked
    // block.
    const LispLineRewrite r = RewriteLispLine(c.line, s, "C:\\MORVA", false);
    EXPECT_EQ(r.kind, c.kind) << "line: [" << c.line << "]";
    // For Keep and Drop the replacement string is not looked at.
    if (c.kind == R) {
      EXPECT_EQ(r.replacement, c.replacement) << "line: [" << c.line << "]";
    }
  }
}

// Each old line holds the opposite of what the record says, so the written value must come from
// the record and not from the line. A pitch of 0 is written as 0.0000 and not swapped for the
// default.
TEST(RewriteLispLine, FlagsWrittenFromTheOtherValues) {
  EditorSettingsRecord s;
  s.MemoryManagement = false;
  s.InsertPointSort = false;
  s.RestoreFeature = true;
  s.ComPortResets = true;
  s.AutoLispKind = 1;
  s.TextPitch = 0;
  const std::pair<const char*, const char*> cases[] = {
      {"(SETQ MORVAM NIL)", "(SETQ MORVAM T) ;Disable memory management, T = disable, NIL = enable"},
      {"(SETQ MORVAS NIL)", "(SETQ MORVAS T) ;Sort by LLH coordinates, T = LLH, NIL = insert point"},
      {"(SETQ MORVAR NIL)", "(SETQ MORVAR T) ;Enable restore files, T = enable, NIL = disable"},
      {"(SETQ MORVAC NIL)", "(SETQ MORVAC T) ;Enable COM port resets, T = enable, NIL = disable"},
      {"(SETQ MORVAB T)", "(SETQ MORVAB NIL) ;T = R10 Ext. AutoLISP/AutoCAD 386, NIL = R9/R10 Reg. AutoLISP"},
      {"(SETQ MORVAP 1)", "(SETQ MORVAP 0.0000) ;Text pitch factor, default 1.619, range 1.0 to 2.0"},
  };
  // These keys do not use the directory argument.
  for (const auto& [line, expected] : cases)
    EXPECT_EQ(RewriteLispLine(line, s, "C:\\", false).replacement, expected) << line;
}

// With the marked-block argument true, the end-of-file line is dropped even in lower case and
// after blanks. With it false, the same line is kept.
TEST(RewriteLispLine, MarkedBlockLeavesOutTheEndOfFileLine) {
  const EditorSettingsRecord s;
  EXPECT_EQ(RewriteLispLine("  (princ) ;end of file", s, "C:\\MORVA", true).kind,
            LispLineRewrite::Drop);
  EXPECT_EQ(RewriteLispLine("(PRINC) ;END OF FILE", s, "C:\\MORVA", false).kind,
            LispLineRewrite::Keep);
}

// Only the first 255 characters are searched for a key, but a line is dropped only when it is
// blank as a whole.
TEST(RewriteLispLine, LongLinesAreMatchedOnTheirFirst255Characters) {
  const EditorSettingsRecord s;
  // Text that starts after 255 blanks is still text, and is kept.
  EXPECT_EQ(RewriteLispLine(std::string(260, ' ') + "(FOO)", s, "C:\\", false).kind,
            LispLineRewrite::Keep);
  // A key beyond the first 255 characters is not seen.
  EXPECT_EQ(RewriteLispLine(";" + std::string(260, 'x') + "(SETQ MORVAP 1)", s, "C:\\", false).kind,
            LispLineRewrite::Keep);
  // A key at the start is still found when a long comment runs past 255 characters.
  EXPECT_EQ(RewriteLispLine("(SETQ MORVAP 1) ;" + std::string(300, 'x'), s, "C:\\", false).kind,
            LispLineRewrite::Replace);
}

// Backslashes become slashes, and exactly one slash ends the result whether or not the input
// already ended in a backslash.
TEST(SlashPath, EndsInOneSlash) {
  EXPECT_EQ(SlashPath("C:\\MORVA"), "C:/MORVA/");
  EXPECT_EQ(SlashPath("C:\\"), "C:/");
  EXPECT_EQ(SlashPath("D:\\ACAD\\MORVA\\"), "D:/ACAD/MORVA/");
}

// The argument only removes the blank between the code-3 character and ZNPCOM. The batch line
// joins directory and program without doubling a backslash that the directory already ends in.
TEST(StartupFileLines, ScriptAndBatchFile) {
  EXPECT_EQ(StartupScriptLines(false), (std::vector<std::string>{".PLOT D", "\x03 ZNPCOM"}));
  EXPECT_EQ(StartupScriptLines(true), (std::vector<std::string>{".PLOT D", "\x03ZNPCOM"}));
  EXPECT_EQ(BatchFileLines("C:\\MORVA"),
            (std::vector<std::string>{"@ECHO OFF", "C:\\MORVA\\MORVA %1"}));
  EXPECT_EQ(BatchFileLines("C:\\"), (std::vector<std::string>{"@ECHO OFF", "C:\\MORVA %1"}));
}

}  // namespace
