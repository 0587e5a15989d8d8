// The copy stage: the file list at column 67 of rows 12 to 22, the required
// and optional files, and the dictionary steps with their question for the
// dictionary's diskette or directory.
#include "installer/copy_stage.h"

#include <array>
#include <vector>

#include "common/paths.h"
#include "common/text.h"
#include "console/screen.h"
#include "dialogue/dialogue.h"
#include "dialogue/directory_entry.h"
#include "dialogue/run_state.h"
#include "dictionary/user_words.h"
#include "installer/copy_file.h"
#include "installer/installer_questions.h"

namespace {

// The one transfer buffer of the run, one byte longer than 16 KB, as the
// DOS program has it: every copy reads and writes through it.
constexpr std::size_t kTransferBufferSize = 16385;
std::array<char, kTransferBufferSize> TransferBuffer;

constexpr int kListColumn = 67;
constexpr int kCaptionRow = 12;
constexpr int kNameWidth = 14;

constexpr char kCaption[] = " Copied files ";
constexpr char kAllZnpFiles[] = " ZNP?40.LSP   ";
constexpr char kAllDocFiles[] = " *.DOC        ";
constexpr char kNoDictionary[] = " No MORVA.DIC ";
constexpr char kDictionary[] = "MORVA.DIC";

// The files of rows 13 to 18, in copy order: all required but MORVA.PIF,
// which is copied, on MORVA.OVR's row before it, only when the distribution
// has it.
struct ListedFile {
  const char* name;
  int row;
  bool optional;
};
constexpr ListedFile kProgramFiles[] = {
    {"MORVA.EXE", 13, false},    {"MORVA.PIF", 14, true},  {"MORVA.OVR", 14, false},
    {"MORVAIN.EXE", 15, false},  {"MORVACFG.EXE", 16, false}, {"MORVA.LSP", 17, false},
    {"MORVA40X.LSP", 18, false},
};
constexpr int kZnpRow = 19;
constexpr const char* kZnpFiles[] = {"ZNPC40.LSP", "ZNPE40.LSP", "ZNPJ40.LSP",
                                     "ZNPM40.LSP", "ZNPP40.LSP", "ZNPR40.LSP"};
constexpr int kDocRow = 20;
constexpr const char* kDocFiles[] = {"MORVA.DOC",    "README.DOC", "READ_ME.DOC", "REGISTER.DOC",
                                     "SHARWARE.DOC", "VENDOR.DOC", "WHATSNEW.DOC"};
constexpr int kDictionaryRow = 21;
constexpr int kDictionaryToolRow = 22;
constexpr const char* kDictionaryTools[] = {"VERBIST.EXE", "MORVADOC.EXE"};

const std::vector<std::string> kDisketteLines = {
    " Insert the diskette containing the MORVA dictionary file MORVA.DIC and press",
    " [Enter], or enter the drive and directory where MORVA.DIC exists."};
const std::vector<std::string> kDirectoryLines = {
    " The MORVA.DIC dictionary file was not found in the current directory.  Please",
    " enter the drive and directory where MORVA.DIC exists."};

void CopyAt(int row, const std::string& name, const std::string& sourceDir) {
  crt::GotoXY(kListColumn, row);
  CopyProgramFile(name, sourceDir, RunState.InstallDir);
}

void WriteInList(int row, const std::string& text) {
  crt::GotoXY(kListColumn, row);
  crt::Write(text);
}

// Step 5: the dictionary is in the distribution directory.
void CopyDictionaryFromSource() {
  SaveUserWords();
  CopyAt(kDictionaryRow, kDictionary, RunState.SourceDir);
  for (const char* tool : kDictionaryTools) {
    if (FileExists(tool)) CopyAt(kDictionaryToolRow, tool, RunState.SourceDir);
  }
}

// Step 6: the dictionary is asked for, on its own diskette or in a
// directory; Quit goes on without it.
void CopyDictionaryFromElsewhere() {
  ClearBody(0);
  const char drive = UpperChar(RunState.SourceDir.empty() ? ' ' : RunState.SourceDir[0]);
  for (const std::string& line : drive == 'A' || drive == 'B' ? kDisketteLines : kDirectoryLines)
    crt::WriteLn(line);

  DirectoryRequest request;
  request.questions = kDictionaryDirectoryQuestions;
  request.label = kDictionary;
  request.requiredFile = kDictionary;
  request.defaultText = RunState.SourceDir;
  request.quitEndsInstaller = false;
  bool done = false;
  while (!done) AskDirectory(RunState.DictSourceDir, request, done);

  const std::string dictionaryDir = WithBackslash(RunState.DictSourceDir);
  if (!FileExists(dictionaryDir + kDictionary)) {
    crt::GotoXY(kListColumn, kDictionaryRow);
    crt::WriteLn(kNoDictionary);
    return;
  }
  // The editor's own directory already holds the dictionary it names.
  if (dictionaryDir == WithBackslash(RunState.InstallDir)) return;
  SaveUserWords();
  CopyAt(kDictionaryRow, kDictionary, RunState.DictSourceDir);
  // A program on the distribution diskette is taken from there first: after
  // a diskette change that is the dictionary diskette.
  for (const char* tool : kDictionaryTools) {
    if (FileExists(WithBackslash(RunState.SourceDir) + tool)) {
      CopyAt(kDictionaryToolRow, tool, RunState.SourceDir);
    } else if (FileExists(dictionaryDir + tool)) {
      CopyAt(kDictionaryToolRow, tool, RunState.DictSourceDir);
    }
  }
}

}  // namespace

void CopyProgramFile(const std::string& name, const std::string& sourceDir,
                     const std::string& destinationDir) {
  const std::string source = WithBackslash(sourceDir) + FileNamePart(name);
  const std::string destination = WithBackslash(destinationDir) + FileNamePart(source);
  const int result = CopyFile(source, destination, TransferBuffer.data(), TransferBuffer.size());
  if (result != kCopied) {
    AbortInstaller({" Error #" + std::to_string(result) + " copying " + source + " to path " +
                        RunState.InstallDir + ".",
                    " Installation halted.  Correct the problem and run MORVAIN again or manually",
                    " install MORVA."},
                   kExitCopyError);
  }
  // The leading blank is written on its own: g++ 12 warns falsely of
  // overlapping copies (-Wrestrict) on a literal plus a temporary string.
  crt::Write(" ");
  crt::Write(PadRight(FileNamePart(source), kNameWidth - 1));
}

void CopyEditorFiles() {
  const ScreenColorSet& colors = RunState.ScreenColors;
  const std::string& sourceDir = RunState.SourceDir;

  // Step 1.
  crt::GotoXY(kListColumn, kCaptionRow);
  crt::SetTextAttr(colors.CaptionAttr);
  crt::Write(kCaption);
  crt::SetTextAttr(colors.BodyAttr);

  // Step 2.
  for (const ListedFile& file : kProgramFiles) {
    if (!file.optional || FileExists(WithBackslash(sourceDir) + file.name))
      CopyAt(file.row, file.name, sourceDir);
  }

  // Step 3.
  for (const char* name : kZnpFiles) CopyAt(kZnpRow, name, sourceDir);
  WriteInList(kZnpRow, kAllZnpFiles);

  // Step 4.
  for (const char* name : kDocFiles) {
    if (FileExists(name)) CopyAt(kDocRow, name, sourceDir);
  }
  WriteInList(kDocRow, kAllDocFiles);

  // Steps 5 and 6.
  if (FileExists(kDictionary)) CopyDictionaryFromSource();
  else CopyDictionaryFromElsewhere();
}
