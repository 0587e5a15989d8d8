// Recognising and removing the editor's routines in an ACAD.LSP.
#include "acad/lisp_routines.h"

#include <array>

#include "common/line_pieces.h"
#include "console/screen.h"
#include "dialogue/dialogue.h"
#include "dialogue/run_state.h"

namespace {

constexpr int kMessageRow = 8;
constexpr int kPendingErrorCode = 28;
constexpr int kReadLineCode = 29;

// A head ending in " (" is that one command; one without it (C:CE3,
// C:MORVA) every command whose name begins so; one ending in a blank is the
// helper of that name. The order matters: the first head found names the
// routine.
constexpr std::array<RoutineHead, 28> kRoutineHeads = {{
    {"(DEFUN C:CE (", "C:CE", true},
    {"(DEFUN C:CC (", "C:CC", true},
    {"(DEFUN C:CN (", "C:CN", true},
    {"(DEFUN C:CI (", "C:CI", true},
    {"(DEFUN C:CE3", "C:CE3..", false},
    {"(DEFUN C:CC3", "C:CC3..", false},
    {"(DEFUN C:CN3", "C:CN3..", false},
    {"(DEFUN C:CI3", "C:CI3..", false},
    {"(DEFUN C:CET (", "C:CET", true},
    {"(DEFUN C:CR (", "C:CR", true},
    {"(DEFUN C:CT31 (", "C:CT31", false},
    {"(DEFUN C:CR31 (", "C:CR31", false},
    {"(DEFUN C:CEN (", "C:CEN", false},
    {"(DEFUN C:CEA (", "C:CEA", true},
    {"(DEFUN C:CEG (", "C:CEG", false},
    {"(DEFUN C:CS (", "C:CS", false},
    {"(DEFUN C:CP (", "C:CP", false},
    {"(DEFUN C:CM (", "C:CM", false},
    {"(DEFUN C:CJ (", "C:CJ", false},
    {"(DEFUN C:CA (", "C:CA", false},
    {"(DEFUN C:MORVA", "C:MORVA..", false},
    {"(DEFUN ZNPLSP ", "ZNPLSP", false},
    {"(DEFUN ZNPC40 ", "ZNPC40", false},
    {"(DEFUN ZNPE40 ", "ZNPE40", false},
    {"(DEFUN ZNPP40 ", "ZNPP40", false},
    {"(DEFUN ZNPJ40 ", "ZNPJ40", false},
    {"(DEFUN ZNPR40 ", "ZNPR40", false},
    {"(DEFUN ZNPM40 ", "ZNPM40", false},
}};

void ShowRemoval(const char* name) {
  crt::SetTextAttr(RunState.ScreenColors.BodyAttr);
  crt::GotoXY(1, kMessageRow);
  crt::ClrEol();
  crt::Write(std::string(" Removing existing ") + name + " function from ACAD.LSP.");
}

}  // namespace

const RoutineHead* FindRoutineHead(const std::string& key) {
  for (const RoutineHead& head : kRoutineHeads) {
    if (key.find(head.head) != std::string::npos) return &head;
  }
  return nullptr;
}

void CountParens(const std::string& piece, RoutineRemoval& removal) {
  if (piece.empty()) return;
  removal.lineCounted = true;
  for (char c : piece) {
    if (c == '(') ++removal.opening;
    else if (c == ')') ++removal.closing;
  }
}

void JudgeRoutine(RoutineRemoval& removal) {
  if (!removal.lineCounted) return;
  removal.lineCounted = false;
  if (removal.opening > removal.closing) removal.RoutineOpen = true;
  else if (removal.opening == removal.closing) removal.RoutineOpen = false;
  else removal.ParenError = true;
}

void RemoveRoutine(const RoutineHead& head, const std::string& currentLineStart,
                   RoutineRemoval& removal) {
  CheckIo(kPendingErrorCode);
  removal.RemovalDone = false;
  removal.ParenError = false;
  if (head.showMessage) ShowRemoval(head.name);

  std::string start = currentLineStart;
  while (!removal.RemovalDone && removal.RoutineOpen) {
    // Every parenthesis of a long line counts: the rest of the line is
    // counted a piece at a time.
    CountParens(start, removal);
    while (!InText.Eoln()) {
      CountParens(InText.Read(kLinePiece), removal);
      CheckIo(kReadLineCode);
    }
    InText.ReadLn();  // the line's end
    CheckIo(kReadLineCode);
    JudgeRoutine(removal);
    if (InText.Eof() || removal.ParenError) {
      removal.RemovalDone = true;
    } else if (removal.RoutineOpen) {
      start = ReadLineStart(InText);
      CheckIo(kReadLineCode);
    }
  }
  if (removal.ParenError) {
    const std::string name = head.name;
    AbortInstaller({" Found parentheses error in existing " + name + " routine in your ACAD.LSP file.",
                    " Manually remove " + name + " from your ACAD.LSP file and run MORVAIN again."},
                   kExitParenthesisError);
  }
}
