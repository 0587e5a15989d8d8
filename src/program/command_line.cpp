// The programs' answers to --help and --version, and the refusal of any
// other argument to a program that takes none.
#include "program/command_line.h"

#include <cstdio>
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

bool IsAnsweredOption(const char* argument) {
  return std::strcmp(argument, kHelpOption) == 0 || std::strcmp(argument, kVersionOption) == 0;
}

// Prints the answer and makes sure it arrived: help cut short by a full
// disk or a closed pipe must not end as a success.
int PrintAnswer(const char* name, const char* text) {
  if (std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0) return 0;
  std::fprintf(stderr, "%s: standard output cannot be written\n", name);
  return kExitStartError;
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
  if (argc < 2) return std::nullopt;
  if (argc == 2 && ReadPreviewOption(argv[1], options)) return std::nullopt;
  if (const std::optional<int> answered = AnswerHelpOrVersion(name, helpText, argc, argv))
    return answered;
  if (argc == 2 && std::strcmp(argv[1], kDrivesOption) == 0) return PrintDriveMap(name, argv[0]);
  if (argc == 2 && std::strcmp(argv[1], kUndoOption) == 0) return UndoLastRunOf(name, argv[0]);
  // After --help, --version, --drives, --undo or --preview nothing more is expected,
  // so the argument to name is the first one that is not such an option,
  // or the one after it.
  RunOptions ignored;
  const bool option = IsAnsweredOption(argv[1]) || std::strcmp(argv[1], kDrivesOption) == 0 ||
                      std::strcmp(argv[1], kUndoOption) == 0 || ReadPreviewOption(argv[1], ignored);
  const char* unexpected = option ? argv[2] : argv[1];
  std::fprintf(stderr, "%s: unexpected argument \"%s\" (%s takes no arguments; see %s --help)\n",
               name, unexpected, name, name);
  return kExitStartError;
}
