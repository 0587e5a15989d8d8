// The field editor and the three prompts built on it, driven by key scripts.
#include <gtest/gtest.h>

#include <string>

#include "common/text.h"
#include "dialogue/dialogue.h"
#include "installer/main_flow.h"
#include "support/installer_run.h"

namespace {

constexpr int kColumn = 10;
constexpr int kRow = 6;

struct FieldCase {
  const char* keys;
  const char* start;
  int width;
  bool replaceFirst;
  FieldMode mode;
  const char* result;
  const char* shown;  // the field's cells when Enter is pressed
};

TEST(FieldEditor, KeysAndResults) {
  const FieldMode kText = FieldMode::AnyText;
  const FieldCase cases[] = {
      // The first printable key replaces the offered text.
      {"D<Enter>", "C:\\MORVA", 12, true, kText, "D", "D"},
      {"DE<Enter>", "C:\\MORVA", 12, true, kText, "DE", "DE"},
      // End or Right first keeps it; later keys overwrite from the cursor.
      {"<End>\\X<Enter>", "C:\\MORVA", 12, true, kText, "C:\\MORVA\\X", "C:\\MORVA\\X"},
      {"<Right>X<Enter>", "ABC", 8, true, kText, "AXC", "AXC"},
      {"<Home>X<Enter>", "ABC", 8, false, kText, "XBC", "XBC"},
      // Insert mode inserts; a full field loses its last character.
      {"<Right><Ins>X<Enter>", "ABC", 8, true, kText, "AXBC", "AXBC"},
      {"<Right><Ins>X<Enter>", "ABCD", 4, true, kText, "AXBC", "AXBC"},
      {"<Ins>XY<Ins>Z<Enter>", "ABC", 8, false, kText, "XYZBC", "XYZBC"},
      // Backspace and Del close the gap and wipe the cell left over.
      {"<End><Bksp><Enter>", "ABC", 8, true, kText, "AB", "AB"},
      {"<Right><Bksp><Enter>", "ABC", 8, true, kText, "BC", "BC"},
      {"<Home><Del><Enter>", "ABC", 8, true, kText, "BC", "BC"},
      {"<Right><Ctrl-G><Enter>", "ABC", 8, true, kText, "AC", "AC"},
      {"<End><Del><Enter>", "ABC", 8, true, kText, "ABC", "ABC"},
      // Left and Right, and Right past the end adding a blank that Enter
      // removes again with the other blanks at the ends.
      {"<End><Left>X<Enter>", "ABC", 8, true, kText, "ABX", "ABX"},
      {"<End><Right>X<Enter>", "AB", 8, true, kText, "AB X", "AB X"},
      {"<End><Right><Right><Enter>", "AB", 8, true, kText, "AB", "AB"},
      {"  AB  <Enter>", "", 8, false, kText, "AB", "  AB"},
      {"<Ctrl-D><Ctrl-D><Ctrl-S>X<Ctrl-R>Y<Enter>", "ABC", 8, true, kText, "YXC", "YXC"},
      // The field is as wide as it is told; keys past it are ignored.
      {"ABCDEF<Enter>", "", 4, false, kText, "ABCD", "ABCD"},
      {"ab<Enter>", "", 1, false, kText, "a", "a"},
      {"a<Bksp>b<Enter>", "", 1, false, kText, "b", "b"},
      {"a<Left>b<Enter>", "", 1, false, kText, "b", "b"},
      // Keys that the field does not take are dropped.
      {"-1a2<F1><Up><Enter>", "", 5, false, FieldMode::Digits, "12", "12"},
      {"1,5e+2<Enter>", "", 8, false, FieldMode::RealNumber, "15e+2", "15e+2"},
      {"x<Enter>", "", 8, false, FieldMode::RealNumber, "", ""},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + " on \"" + c.start + "\"");
    InstallerTree tree;
    std::string text = c.start;
    std::string shown;
    EXPECT_EQ(RunAsInstaller(tree, c.keys, [&] {
      StartInstaller();
      EditField(text, kColumn, kRow, c.width, c.replaceFirst, c.mode);
      shown = crt::ReadChars(c.width, kRow, kColumn);
    }).exitCode, 0);
    EXPECT_EQ(text, c.result);
    EXPECT_EQ(shown, PadRight(c.shown, c.width));
    EXPECT_FALSE(InsertMode);
  }
}

TEST(FieldEditor, InsertModeEndsWithTheField) {
  InstallerTree tree;
  std::string first, second = "ABC";
  EXPECT_EQ(RunAsInstaller(tree, "<Ins>X<Enter><Right>Y<Enter>", [&] {
    StartInstaller();
    EditField(first, kColumn, kRow, 8, false, FieldMode::AnyText);
    EditField(second, kColumn, kRow, 8, true, FieldMode::AnyText);
  }).exitCode, 0);
  EXPECT_EQ(first, "X");
  EXPECT_EQ(second, "AYC");
}

TEST(FieldEditor, InsertModeShowsABiggerCursor) {
  struct CursorCase {
    const char* mode;
    int startLine, endLine;
  };
  for (const CursorCase& c : {CursorCase{"3", 4, 7}, CursorCase{"7", 8, 13}}) {
    SCOPED_TRACE(std::string("video mode ") + c.mode);
    InstallerTree tree;
    tree.SetEnv("MORVA_VIDEO_MODE", c.mode);
    crt::CursorState cursor{};
    std::string text = "AB";
    // The script runs out at the key after Ins, with the cursor as shown.
    EXPECT_EQ(RunAsInstaller(tree, "<End><Ins>", [&] {
      StartInstaller();
      EditField(text, kColumn, kRow, 8, true, FieldMode::AnyText);
    }).exitCode, 3);
    cursor = crt::SaveCursor();
    EXPECT_EQ(cursor.column, kColumn + 2);
    EXPECT_EQ(cursor.row, kRow);
    EXPECT_EQ(cursor.startLine, c.startLine);
    EXPECT_EQ(cursor.endLine, c.endLine);
    EXPECT_FALSE(cursor.hidden);
  }
}

// What a prompt returned, and the screen when the script ran out.
template <typename Value>
struct PromptOutcome {
  int code;
  Value value;
};

PromptOutcome<char> Choice(const std::string& keys) {
  InstallerTree tree;
  char answer = 0;
  const int code = RunAsInstaller(tree, keys, [&] {
    StartInstaller();
    answer = AskChoice(ChoiceQuestion("setup-mode", "IC"), "Installation or Configuration? [I/c]", 8, 'I');
  }).exitCode;
  return {code, answer};
}

TEST(Prompts, AskChoice) {
  EXPECT_EQ(Choice("c<Enter>").value, 'C');
  EXPECT_EQ(Choice("<Enter>").value, 'I');
  EXPECT_EQ(Choice(" <Enter>").value, 'I');
  const PromptOutcome<char> again = Choice("x<Enter>c<Enter>");
  EXPECT_EQ(again.value, 'C');
  // The refusal is wiped once the next answer is closed.
  EXPECT_EQ(InstallerRun::Row(9), "");

  EXPECT_EQ(Choice("x<Enter>").code, 3);
  EXPECT_EQ(InstallerRun::Row(8), " Installation or Configuration? [I/c]");
  EXPECT_EQ(InstallerRun::Row(9), " Invalid response.");
  EXPECT_EQ(crt::WhereX(), 39);
  EXPECT_EQ(crt::WhereY(), 8);
}

PromptOutcome<std::int16_t> Integer(const std::string& keys, std::int16_t value,
                                    std::int16_t minimum, std::int16_t maximum) {
  InstallerTree tree;
  const int code = RunAsInstaller(tree, keys, [&] {
    StartInstaller();
    AskInteger(IntegerQuestion("value", minimum, maximum, 5), "Value:", value, 8);
  }).exitCode;
  return {code, value};
}

TEST(Prompts, AskInteger) {
  EXPECT_EQ(Integer("007<Enter>", 0, 1, 20000).value, 7);
  EXPECT_EQ(Integer("<Enter>", 12, 1, 20000).value, 12);
  EXPECT_EQ(Integer("<End>3<Enter>", 12, 1, 20000).value, 123);
  EXPECT_EQ(Integer("40000<Enter>5<Enter>", 0, 1, 20000).value, 5);

  struct Refused {
    const char* keys;
    std::int16_t value, minimum, maximum;
  };
  const Refused refused[] = {
      {"40000<Enter>", 0, 1, 20000},  // beyond 16 bits
      {"30000<Enter>", 0, 1, 20000},  // beyond the range
      {"<Enter>", 50, 0, 10},         // empty, though 0 is in the range
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.keys);
    EXPECT_EQ(Integer(r.keys, r.value, r.minimum, r.maximum).code, 3);
    EXPECT_EQ(InstallerRun::Row(9), " Please enter value within range.");
    // Asked again from an empty field.
    EXPECT_EQ(InstallerRun::Row(8), " Value:");
  }
}

PromptOutcome<double> Real(const std::string& keys, double value) {
  InstallerTree tree;
  const int code = RunAsInstaller(tree, keys, [&] {
    StartInstaller();
    AskReal(RealQuestion("text-pitch", 0.00001, 100.0), "Text pitch factor:", value, 8);
  }).exitCode;
  return {code, value};
}

TEST(Prompts, AskReal) {
  for (const char* typed : {"1.5", "1.5E0", "15e-1", "+1.5"}) {
    EXPECT_EQ(Real(std::string(typed) + "<Enter>", 1.619).value, 1.5) << typed;
  }
  EXPECT_EQ(Real("<Enter>", 1.619).value, 1.619);
  EXPECT_EQ(Real("", 1.619).code, 3);
  EXPECT_EQ(InstallerRun::Row(8), " Text pitch factor: 1.6190");

  for (const char* keys : {".<Enter>", "<Enter>", "1E<Enter>", "200<Enter>"}) {
    SCOPED_TRACE(keys);
    EXPECT_EQ(Real(keys, 0.0).code, 3);
    EXPECT_EQ(InstallerRun::Row(9), " Please enter value within range.");
    EXPECT_EQ(InstallerRun::Row(8), " Text pitch factor:");
  }
}

TEST(Prompts, ClearBodyBlanksTheDialogueInside) {
  InstallerTree tree;
  EXPECT_EQ(RunAsInstaller(tree, "", [&] {
    StartInstaller();
    crt::WriteAt(5, 1, std::string(80, '#'), 0x4E);
    ClearBody(0);
    crt::Write("here");
  }).exitCode, 0);
  EXPECT_EQ(crt::ReadChars(80, 5, 1), "#" + std::string(78, ' ') + "#");
  EXPECT_TRUE(CellsHaveAttr(5, 2, 79, 0x71));
  EXPECT_EQ(crt::ReadChars(4, 3, 1), "here");
}

}  // namespace
