// The programs' answers to --help and --version, the options of a run, and
// the refusal of any other argument.
#include "program/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "program/drive_listing.h"
#include "program/program.h"
#include "program/run_undo.h"

namespace {

constexpr char kHelpOption[] = "--help";
constexpr char kVersionOption[] = "--version";
constexpr char kDrivesOption[] = "--drives";
constexpr char kUndoOption[] = "--undo";
constexpr char kPreviewOption[] = "--preview";
constexpr char kAnswersOption[] = "--answers";
constexpr char kWriteAnswersOption[] = "--write-answers";
constexpr char kStrictOption[] = "--strict";

// "--preview" or "--preview=FILE", with FILE not empty.
bool ReadPreviewOption(const char* argument, RunOptions& options) {
  const std::size_t length = sizeof kPreviewOption - 1;
  if (std::strncmp(argument, kPreviewOption, length) != 0) return false;
  if (argument[length] == '\0') {
    options.preview = true;
    return true;
  }
  if (argument[length] != '=' || argument[length + 1] == '\0') return false;
  options.preview = true;
  options.previewFile = argument + length + 1;
  return true;
}

// An option that names a file, as "OPTION FILE" or "OPTION=FILE", FILE not
// empty; at points at the argument and moves on past the file.
bool ReadFileOption(const char* option, int argc, char** argv, int& at, std::string& file) {
  const std::size_t length = std::strlen(option);
  const char* argument = argv[at];
  if (std::strncmp(argument, option, length) != 0) return false;
  if (argument[length] == '=' && argument[length + 1] != '\0') {
    file = argument + length + 1;
    return true;
  }
  if (argument[length] != '\0' || at + 1 >= argc || argv[at + 1][0] == '\0') return false;
  file = argv[++at];
  return true;
}

bool IsAnsweredOption(const char* argument) {
  return std::strcmp(argument, kHelpOption) == 0 || std::strcmp(argument, kVersionOption) == 0;
}

bool IsAloneOption(const char* argument) {
  return IsAnsweredOption(argument) || std::strcmp(argument, kDrivesOption) == 0 ||
         std::strcmp(argument, kUndoOption) == 0;
}

// Prints the answer and makes sure it arrived: help cut short by a full
// disk or a closed pipe must not end as a success.
int PrintAnswer(const char* name, const char* text) {
  if (std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0) return 0;
  std::fprintf(stderr, "%s: standard output cannot be written\n", name);
  return kExitStartError;
}

int Refuse(const char* name, const std::string& what) {
  std::fprintf(stderr, "%s: %s (see %s --help)\n", name, what.c_str(), name);
  return kExitStartError;
}

// The options of a run, each at most once. Gives the argument that is none
// of them, or nullptr.
const char* ReadRunOptions(int argc, char** argv, RunOptions& options) {
  bool preview = false, answers = false, writeAnswers = false, strict = false;
  for (int at = 1; at < argc; ++at) {
    const char* argument = argv[at];
    RunOptions read;
    bool* given;
    if (ReadPreviewOption(argument, read)) {
      given = &preview;
      options.preview = true;
      options.previewFile = read.previewFile;
    } else if (ReadFileOption(kAnswersOption, argc, argv, at, options.answersFile)) {
      given = &answers;
    } else if (ReadFileOption(kWriteAnswersOption, argc, argv, at, options.writeAnswersFile)) {
      given = &writeAnswers;
    } else if (std::strcmp(argument, kStrictOption) == 0) {
      given = &strict;
      options.strictAnswers = true;
    } else {
      return argument;
    }
    if (*given) return argument;
    *given = true;
  }
  return nullptr;
}

}  // namespace

std::optional<int> AnswerHelpOrVersion(const char* name, const char* helpText, int argc,
                                       char** argv) {
  if (argc != 2 || !IsAnsweredOption(argv[1])) return std::nullopt;
  if (std::strcmp(argv[1], kHelpOption) == 0) return PrintAnswer(name, helpText);
  const std::string version = std::string(name) + " " MORVA_VERSION "\n";
  return PrintAnswer(name, version.c_str());
}

std::optional<int> AnswerCommandLine(const char* name, const char* helpText, int argc, char** argv,
                                     RunOptions& options) {
  if (argc >= 2 && IsAloneOption(argv[1])) {
    if (const std::optional<int> answered = AnswerHelpOrVersion(name, helpText, argc, argv)) return answered;
    if (argc == 2 && std::strcmp(argv[1], kDrivesOption) == 0) return PrintDriveMap(name, argv[0]);
    if (argc == 2 && std::strcmp(argv[1], kUndoOption) == 0) return UndoLastRunOf(name, argv[0]);
    // After --help, --version, --drives or --undo nothing more is expected.
    return Refuse(name, std::string("unexpected argument \"") + argv[2] + "\"");
  }
  if (const char* unexpected = ReadRunOptions(argc, argv, options))
    return Refuse(name, std::string("unexpected argument \"") + unexpected + "\"");
  // The variable names the answers file of every run that names none.
  if (const char* file = std::getenv("MORVA_ANSWERS"); options.answersFile.empty() && file)
    options.answersFile = file;
  if (options.strictAnswers && options.answersFile.empty())
    return Refuse(name, "--strict without an answers file to check (--answers FILE or MORVA_ANSWERS)");
  return std::nullopt;
}
