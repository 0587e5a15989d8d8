// The routine heads the ACAD.LSP stage recognises, and the counting of
// parentheses that decides where a removed routine ends.
#include <gtest/gtest.h>

#include <string>

#include "acad/line_key.h"
#include "acad/lisp_routines.h"

namespace {

TEST(LispRoutines, HeadsNameTheRoutineAndItsMessage) {
  struct HeadCase {
    const char* line;
    const char* name;  // nullptr: no head
    bool message;
  };
  const HeadCase cases[] = {
      {"(defun c:ce (/ a)", "C:CE", true},
      {"  (DEFUN C:CC ()", "C:CC", true},
      {"(DEFUN C:CN (X)", "C:CN", true},
      {"(DEFUN C:CI ()", "C:CI", true},
      {"(DEFUN C:CE31 ()", "C:CE3..", false},
      {"(DEFUN C:CC3 ()", "C:CC3..", false},
      {"(DEFUN C:CN3X ()", "C:CN3..", false},
      {"(DEFUN C:CI30 ()", "C:CI3..", false},
      {"(DEFUN C:CET ()", "C:CET", true},
      {"(DEFUN C:CR ()", "C:CR", true},
      {"(DEFUN C:CT31 ()", "C:CT31", false},
      {"(DEFUN C:CR31 ()", "C:CR31", false},
      {"(DEFUN C:CEN ()", "C:CEN", false},
      {"(DEFUN C:CEA ()", "C:CEA", true},
      {"(DEFUN C:CEG ()", "C:CEG", false},
      {"(DEFUN C:CS ()", "C:CS", false},
      {"(DEFUN C:CP ()", "C:CP", false},
      {"(DEFUN C:CM ()", "C:CM", false},
      {"(DEFUN C:CJ ()", "C:CJ", false},
      {"(DEFUN C:CA ()", "C:CA", false},
      {"(DEFUN C:MORVA ()", "C:MORVA..", false},
      {"(defun c:morvax ()", "C:MORVA..", false},
      {"(DEFUN ZNPLSP (F)", "ZNPLSP", false},
      {"(DEFUN ZNPC40 (A)", "ZNPC40", false},
      {"(DEFUN ZNPE40 (A)", "ZNPE40", false},
      {"(DEFUN ZNPP40 (A)", "ZNPP40", false},
      {"(DEFUN ZNPJ40 (A)", "ZNPJ40", false},
      {"(DEFUN ZNPR40 (A)", "ZNPR40", false},
      {"(DEFUN ZNPM40 (A)", "ZNPM40", false},
      // Anywhere in the line, a comment included.
      {"; old: (DEFUN C:CE ()", "C:CE", true},
      {"\t(DEFUN C:CP ()", "C:CP", false},
      // The first head of the table wins over one earlier in the line.
      {"(DEFUN C:CA () 1) (DEFUN C:CE () 2)", "C:CE", true},
      // Other names, and heads written otherwise, are no heads.
      {"(DEFUN C:CEX ()", nullptr, false},
      {"(DEFUN C:CE()", nullptr, false},
      {"(DEFUN  C:CE ()", nullptr, false},
      {"(DEFUN ZNPC40(A)", nullptr, false},
      {"(DEFUN ZNPC41 (A)", nullptr, false},
      {"(DEFUN C:MORV ()", nullptr, false},
      {"(SETQ C:CE 1)", nullptr, false},
  };
  for (const HeadCase& c : cases) {
    const RoutineHead* head = FindRoutineHead(LineKey(c.line));
    if (c.name == nullptr) {
      EXPECT_EQ(head, nullptr) << c.line;
      continue;
    }
    ASSERT_NE(head, nullptr) << c.line;
    EXPECT_STREQ(head->name, c.name) << c.line;
    EXPECT_EQ(head->showMessage, c.message) << c.line;
  }
}

TEST(LispRoutines, KeyIsTheStartOfTheLine) {
  EXPECT_EQ(LineKey(" \t\x01(defun c:ce ()"), "(DEFUN C:CE ()");
  EXPECT_EQ(LineKey(std::string(255, ' ') + "(DEFUN C:CE ()"), "");
  EXPECT_EQ(LineKey(std::string(250, ' ') + "(DEFUN C:CE ()"), "(DEFU");
}

TEST(LispRoutines, ParenthesesDecideWhetherTheRoutineIsOpen) {
  struct CountCase {
    std::vector<std::string> lines;
    bool open;
    bool error;
  };
  const CountCase cases[] = {
      {{"(DEFUN C:CE () (PRINC))"}, false, false},
      {{"(DEFUN C:CE ()"}, true, false},
      {{"(DEFUN C:CE ()", "  (PRINC)", ")"}, false, false},
      // An empty line changes nothing: the routine stays as it was judged.
      {{"(DEFUN C:CE ()", ""}, true, false},
      {{""}, true, false},
      // Strings and comments count like everything else.
      {{"(DEFUN C:CE () (PRINC \")\"))"}, true, true},
      {{"(DEFUN C:CE () ; (", "  (PRINC)))"}, false, false},
      {{"(DEFUN C:CE () ; )"}, false, false},
      // More closing than opening: an error, the open flag left as it was.
      {{"(DEFUN C:CE () 1))"}, true, true},
      {{"(DEFUN C:CE (", "))", ")"}, false, true},
      {{"(DEFUN C:CE (" + std::string(40000, '('), std::string(40002, ')')}, false, false},
  };
  for (const CountCase& c : cases) {
    RoutineRemoval removal;
    for (const std::string& line : c.lines) {
      // A line counted in pieces is judged as a whole at its end.
      for (std::size_t at = 0; at < line.size(); at += 7) CountParens(line.substr(at, 7), removal);
      JudgeRoutine(removal);
    }
    EXPECT_EQ(removal.RoutineOpen, c.open) << c.lines[0].substr(0, 40);
    EXPECT_EQ(removal.ParenError, c.error) << c.lines[0].substr(0, 40);
  }
}

}  // namespace
