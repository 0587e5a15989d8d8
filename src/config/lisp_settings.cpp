// Reading and rewriting the settings lines of MORVA.LSP.
#include "config/lisp_settings.h"

#include <cstddef>

#include "common/line_pieces.h"
#include "common/number_text.h"
#include "common/paths.h"
#include "common/text.h"
#include "dialogue/dialogue.h"
#include "dialogue/run_state.h"
#include "dos/io_result.h"

namespace {

constexpr std::size_t kReadLineLength = 255;
constexpr int kReadPrepareCode = 22;
constexpr int kReadOpenCloseCode = 24;
constexpr int kCopyReadCode = 27;
constexpr int kCopyKeptLineCode = 30;
constexpr int kCopyCloseInputCode = 31;
constexpr int kCopyWrittenLineCode = 35;
constexpr int kCopyCloseOutputCode = 40;

const char* const kBlockBegins = ";MORVA Version 4.03 Installation begins.";
const char* const kBlockEnds = ";MORVA Version 4.03 Installation ends.";
// The line that closes MORVA.LSP so that its loading ends quietly; inside
// an ACAD.LSP the block is not the end of the file, so it is left out there.
const char* const kEndOfFileLine = "(PRINC) ;END OF FILE";

bool Contains(const std::string& text, const char* key) {
  return text.find(key) != std::string::npos;
}

// The real after a symbol: from the second character after the symbol's
// first occurrence up to the character before the line's first ")". Text
// that is empty or no number gives 0.
double NumberAfterSymbol(const std::string& line, const std::string& symbol) {
  const std::size_t start = line.find(symbol) + symbol.size() + 1;
  const std::size_t close = line.find(')');
  std::string text;
  if (close != std::string::npos && close > start) text = line.substr(start, close - start);
  double value = 0;
  if (!ValReal(TrimBoth(text), value)) value = 0;
  return value;
}

std::string TrueOrNil(bool value) { return value ? "T" : "NIL"; }

}  // namespace

std::string SlashPath(const std::string& directory) {
  std::string path = directory;
  if (path.empty() || path.back() != '\\') path += '\\';
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

void ReadLispSettingLine(const std::string& line, EditorSettingsRecord& settings) {
  if (Contains(line, "(SETQ MORVAP "))
    settings.TextPitch = NumberAfterSymbol(line, "MORVAP");
  else if (Contains(line, "(SETQ MORVAT "))
    settings.TableTolerance = NumberAfterSymbol(line, "MORVAT");
  else if (Contains(line, "(SETQ MORVAM T")) settings.MemoryManagement = false;
  else if (Contains(line, "(SETQ MORVAM NIL")) settings.MemoryManagement = true;
  else if (Contains(line, "(SETQ MORVAS T")) settings.InsertPointSort = false;
  else if (Contains(line, "(SETQ MORVAS NIL")) settings.InsertPointSort = true;
  else if (Contains(line, "(SETQ MORVAR T")) settings.RestoreFeature = true;
  else if (Contains(line, "(SETQ MORVAR NIL")) settings.RestoreFeature = false;
  else if (Contains(line, "(SETQ MORVAC T")) settings.ComPortResets = true;
  else if (Contains(line, "(SETQ MORVAC NIL")) settings.ComPortResets = false;
}

LispLineRewrite RewriteLispLine(const std::string& line, const EditorSettingsRecord& settings,
                                const std::string& installDir, bool markedBlock) {
  // Only a line of nothing but blanks is dropped: a long line whose text
  // starts late is still text.
  if (TrimLeft(line).empty()) return {LispLineRewrite::Drop, {}};
  const std::string match = UpperString(TrimLeft(line.substr(0, kReadLineLength)));
  if (markedBlock && Contains(match, kEndOfFileLine)) return {LispLineRewrite::Drop, {}};

  const auto replace = [](std::string text) {
    return LispLineRewrite{LispLineRewrite::Replace, std::move(text)};
  };
  if (Contains(match, "(SETQ MORVAP "))
    return replace("(SETQ MORVAP " + RealText(settings.TextPitch, 4) +
                   ") ;Text pitch factor, default 1.619, range 1.0 to 2.0");
  if (Contains(match, "(SETQ MORVAT "))
    return replace("(SETQ MORVAT " + RealText(settings.TableTolerance, 4) +
                   ") ;Table tolerance factor, default 1.5, range 0.1 to 2.0");
  if (Contains(match, "(SETQ MORVAM "))
    return replace("(SETQ MORVAM " + TrueOrNil(!settings.MemoryManagement) +
                   ") ;Disable memory management, T = disable, NIL = enable");
  if (Contains(match, "(SETQ MORVAS "))
    return replace("(SETQ MORVAS " + TrueOrNil(!settings.InsertPointSort) +
                   ") ;Sort by LLH coordinates, T = LLH, NIL = insert point");
  if (Contains(match, "(SETQ MORVAR "))
    return replace("(SETQ MORVAR " + TrueOrNil(settings.RestoreFeature) +
                   ") ;Enable restore files, T = enable, NIL = disable");
  if (Contains(match, "(SETQ MORVAC "))
    return replace("(SETQ MORVAC " + TrueOrNil(settings.ComPortResets) +
                   ") ;Enable COM port resets, T = enable, NIL = disable");
  if (Contains(match, "(SETQ MORVAB "))
    return replace("(SETQ MORVAB " + TrueOrNil(settings.AutoLispKind > 1) +
                   ") ;T = R10 Ext. AutoLISP/AutoCAD 386, NIL = R9/R10 Reg. AutoLISP");
  if (Contains(match, "(SETQ MORVAL "))
    return replace("(SETQ MORVAL \"" + SlashPath(installDir) +
                   "\") ;MORVA's Lisp file directory, see MORVA Manual");
  if (Contains(match, "(SETQ MORVAD \"") || Contains(match, "(SETQ MORVAD NIL"))
    return replace("(SETQ MORVAD \"" + SlashPath(installDir) +
                   "\") ;MORVA's Read/Write Directory, see MORVA Manual");
  return {LispLineRewrite::Keep, {}};
}

void ReadLispSettings() {
  const std::string path = WithBackslash(RunState.InstallDir) + "MORVA.LSP";
  if (!FileExists(path)) return;
  InText.Assign(path);
  CheckIo(kReadPrepareCode);
  InText.Reset();
  CheckIo(kReadOpenCloseCode);
  while (!InText.Eof()) {
    const std::string line = InText.ReadLn();
    // An unreadable line is passed over without a word.
    if (dos::IoResult() != dos::kIoOk) continue;
    ReadLispSettingLine(line, EditorSettings);
  }
  InText.Close();
  CheckIo(kReadOpenCloseCode);
}

void CopyLispSettings(bool markedBlock) {
  if (markedBlock) {
    OutText.WriteLn();
    CheckIo(kCopyWrittenLineCode);
    OutText.WriteLn(kBlockBegins);
    CheckIo(kCopyWrittenLineCode);
  }
  while (!InText.Eof()) {
    // A line's start decides what becomes of it; a kept line is code the
    // user or the distribution wrote, copied whole, a piece at a time, since
    // cutting it at 255 characters would corrupt it.
    const std::string start = ReadLineStart(InText);
    CheckIo(kCopyReadCode);
    // A start of blanks alone is the start of a kept line of text when text
    // follows it.
    const bool textFollows = TrimLeft(start).empty() && InText.LineHoldsText();
    CheckIo(kCopyReadCode);
    const LispLineRewrite rewrite = textFollows
                                        ? LispLineRewrite{LispLineRewrite::Keep, {}}
                                        : RewriteLispLine(start, EditorSettings, RunState.InstallDir, markedBlock);
    if (rewrite.kind == LispLineRewrite::Keep) {
      CheckIo(CopyLine(start, InText, OutText) == LineCopyStep::Read ? kCopyReadCode : kCopyKeptLineCode);
      continue;
    }
    InText.ReadLn();  // passes over the rest of the line
    CheckIo(kCopyReadCode);
    if (rewrite.kind == LispLineRewrite::Replace) {
      OutText.WriteLn(rewrite.replacement);
      CheckIo(kCopyWrittenLineCode);
    }
  }
  InText.Close();
  CheckIo(kCopyCloseInputCode);
  if (markedBlock) {
    OutText.WriteLn(kBlockEnds);
    CheckIo(kCopyWrittenLineCode);
  }
  OutText.Close();
  CheckIo(kCopyCloseOutputCode);
}
