// morvadic: makes, extends, lists, checks and closes MORVA.DIC dictionaries
// on the host, through the same store and DOS layer that the installer uses.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "common/text.h"
#include "console/deadly_signals.h"
#include "damage_report.h"
#include "dictionary/dictionary_store.h"
#include "dos/directory_search.h"
#include "dos/dos_names.h"
#include "dos/dos_start.h"
#include "drives/drive_lock.h"
#include "dos/drive_services.h"
#include "dos/io_result.h"
#include "host/temporary_files.h"
#include "program/command_line.h"
#include "word_list.h"

namespace fs = std::filesystem;

namespace {

constexpr int kUnknownWords = 1;
constexpr int kFailed = 2;

constexpr char kHelp[] =
    "usage: morvadic new FILE [WORDLIST]\n"
    "       morvadic add FILE WORD...\n"
    "       morvadic words FILE [--all]\n"
    "       morvadic check FILE WORD...\n"
    "       morvadic close FILE\n"
    "Makes, extends, lists, checks and closes MORVA.DIC spelling dictionaries.\n"
    "\n"
    "  new    make FILE (in upper case) with one open section, then add the words\n"
    "         of WORDLIST, one a line\n"
    "  add    add each WORD that FILE does not know yet\n"
    "  words  list the words of the open sections (with --all, of every section)\n"
    "  check  print each WORD that FILE does not know; exit code 1 if there is one\n"
    "  close  mark every section closed\n"
    "\n"
    "See morvadic(1).\n";

// A failure that ends the tool with exit code 2 and a one-line message.
struct ToolError {
  std::string message;
};

// The dictionary file as the DOS layer sees it: drive C: is mapped onto its
// host directory, and the file is the 8.3 name there.
struct DictionaryFile {
  std::string hostPath;  // as the user gave it, for messages
  std::string dosPath;
  bool exists;
};

DictionaryFile MapDictionaryFile(const std::string& hostPath) {
  const fs::path path = fs::absolute(hostPath);
  const std::string name = path.filename().string();
  // The layer shows only host names that are already 8.3 names; any other
  // name would reach some other file or none.
  std::string dosName;
  if (!dos::detail::IsDosName(name, dosName))
    throw ToolError{hostPath + ": not a DOS 8.3 file name (at most 8 characters, a dot and 3 more)"};
  std::error_code error;
  if (!fs::is_directory(path.parent_path(), error))
    throw ToolError{hostPath + ": no such directory"};
  // The tool needs none of the programs' own settings of the DOS layer; a
  // malformed one must not stop it.
  for (const char* variable : {"MORVA_DRIVES", "MORVA_TODAY", "MORVA_BIOS", "MORVA_PATH"})
    unsetenv(variable);
  dos::StartDos("");
  dos::MapDrive('C', path.parent_path().string());
  // The dictionary may lie on a drive an installer is writing to: the tool
  // waits for it or gives up, as a second installer would.
  drives::LockDrives([](const std::string& message) { std::cerr << "morvadic: " << message << '\n'; },
                     "the dictionary's directory");
  // DOS matches names in any case, so the layer says whether the file is
  // there.
  const std::string dosPath = "C:\\" + name;
  std::uint8_t attributes = 0;
  const bool exists = dos::GetFileAttributes(dosPath, attributes) == 0;
  return {hostPath, dosPath, exists};
}

// Words to add must be spelt in the dictionary's alphabet: other characters
// would be stored as A. Two to 30 letters; one-letter words are always known.
void CheckWord(const std::string& word, const std::string& where) {
  if (word.size() < 2 || word.size() > kDictWordLength)
    throw ToolError{where + "'" + word + "': a word has 2 to 30 letters"};
  for (char c : UpperString(word)) {
    if (c == '\0' || std::string(LetterAlphabet).find(c) == std::string::npos)
      throw ToolError{where + "'" + word + "': only A to Z and ' - . / _ * make a word"};
  }
}

// The words of a word list, each followed by a line break: kept as one
// string, a list of short words takes no more memory than its file.
std::string ReadWordList(const std::string& hostPath) {
  std::string words;
  try {
    ReadWordListLines(hostPath, [&](const std::string& line, int number) {
      const std::string word = TrimBoth(line);
      if (word.empty()) return;
      CheckWord(word, hostPath + ":" + std::to_string(number) + ": ");
      words += word;
      words += '\n';
    });
  } catch (const WordListError& error) {
    throw ToolError{error.message};
  }
  return words;
}

void OpenExisting(const DictionaryFile& file, bool readOnly) {
  if (!file.exists) throw ToolError{file.hostPath + ": no such file"};
  if (!OpenDictionary(file.dosPath, readOnly))
    throw ToolError{file.hostPath + ": not a dictionary, or cannot be opened for " +
                    (readOnly ? "reading" : "reading and writing")};
  ReportDamage(file.hostPath, std::cerr);
}

[[noreturn]] void WriteFailed(const DictionaryFile& file, int code) {
  throw ToolError{file.hostPath + ": write failed (DOS error " + std::to_string(code) + ")"};
}

// Closes the dictionary, writing its changed headers, and reports a failed
// write, which the store leaves pending.
void CloseChecked(const DictionaryFile& file) {
  CloseDictionary();
  if (const int code = dos::IoResult()) WriteFailed(file, code);
}

// The store writes a changed dictionary back only when it is closed, as a
// new file that takes the name once it is complete: until then the user's
// file stays as it was, and a new one stays unmade. A refused word leaves
// everything as it was.
void EditDictionary(const DictionaryFile& file, bool makeNew, const std::function<void()>& edit) {
  if (makeNew) CreateDictionary(file.dosPath);
  else OpenExisting(file, false);  // a dictionary that the user may change
  edit();
  if (DictionaryRefusedWords()) {
    ResetDictionaryStore();
    throw ToolError{file.hostPath + ": not changed: a word needs a new section, and the damaged " +
                    "end of the file leaves no place for one"};
  }
  CloseChecked(file);
}

int NewCommand(const DictionaryFile& file, const std::vector<std::string>& args) {
  if (file.exists) throw ToolError{file.hostPath + ": exists already; new makes a new file"};
  const std::string words = args.size() > 1 ? ReadWordList(args[1]) : std::string();
  EditDictionary(file, true, [&] {
    for (std::size_t start = 0, end; (end = words.find('\n', start)) != std::string::npos; start = end + 1)
      AddWord(words.substr(start, end - start));
  });
  // The DOS layer makes new names in upper case, so a name given otherwise
  // is not the one the user will look for.
  const std::string name = file.dosPath.substr(3);
  if (dos::detail::UpperName(name) != name)
    std::cerr << "morvadic: " << file.hostPath << ": made as " << dos::detail::UpperName(name)
              << ", since DOS makes new names in upper case\n";
  return 0;
}

int AddCommand(const DictionaryFile& file, const std::vector<std::string>& args) {
  const std::vector<std::string> words(args.begin() + 1, args.end());
  for (const std::string& word : words) CheckWord(word, "");
  EditDictionary(file, false, [&] {
    for (const std::string& word : words) AddWord(word);
  });
  return 0;
}

int WordsCommand(const DictionaryFile& file, const std::vector<std::string>& args) {
  OpenExisting(file, true);
  WalkWords([](const std::string& word) { std::cout << word << '\n'; }, args.size() > 1);
  CloseChecked(file);
  return 0;
}

int CheckCommand(const DictionaryFile& file, const std::vector<std::string>& args) {
  OpenExisting(file, true);
  int result = 0;
  for (auto word = args.begin() + 1; word != args.end(); ++word) {
    if (!IsWord(*word)) {
      std::cout << *word << '\n';
      result = kUnknownWords;
    }
  }
  CloseChecked(file);
  return result;
}

int CloseCommand(const DictionaryFile& file, const std::vector<std::string>&) {
  EditDictionary(file, false, CloseAllSections);
  return 0;
}

struct Command {
  const char* name;
  const char* arguments;  // as the usage line shows them
  std::size_t minArgs;    // FILE included
  std::size_t maxArgs;
  int (*run)(const DictionaryFile&, const std::vector<std::string>&);
};

const Command kCommands[] = {
    {"new", "FILE [WORDLIST]", 1, 2, NewCommand},
    {"add", "FILE WORD...", 2, SIZE_MAX, AddCommand},
    {"words", "FILE [--all]", 1, 2, WordsCommand},
    {"check", "FILE WORD...", 2, SIZE_MAX, CheckCommand},
    {"close", "FILE", 1, 1, CloseCommand},
};

int Run(const std::vector<std::string>& argv) {
  if (argv.empty()) throw ToolError{"no verb given (see morvadic --help)"};
  for (const Command& command : kCommands) {
    if (argv[0] != command.name) continue;
    const std::vector<std::string> args(argv.begin() + 1, argv.end());
    if (args.size() < command.minArgs || args.size() > command.maxArgs ||
        (argv[0] == "words" && args.size() == 2 && args[1] != "--all"))
      throw ToolError{std::string("usage: morvadic ") + command.name + " " + command.arguments};
    ResetDictionaryStore();
    return command.run(MapDictionaryFile(args[0]), args);
  }
  // --help and --version alone were answered before the dictionary layer
  // started; what follows them is the argument to name.
  if (argv[0] == "--help" || argv[0] == "--version")
    throw ToolError{"unexpected argument \"" + argv[1] + "\" after " + argv[0] + " (see morvadic --help)"};
  throw ToolError{"unknown verb \"" + argv[0] + "\" (see morvadic --help)"};
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto answered = AnswerHelpOrVersion("morvadic", kHelp, argc, argv)) return *answered;
  // A signal that ends the tool while it writes a dictionary back takes the
  // unfinished new file with it; the dictionary keeps its old contents.
  crt::SetSignalCleanup(host::RemoveTemporaryFiles);
  crt::CatchDeadlySignals();
  try {
    const int code = Run(std::vector<std::string>(argv + 1, argv + argc));
    // A list cut short by a full disk must not pass for the whole list.
    if (!(std::cout << std::flush)) throw ToolError{"standard output cannot be written"};
    return code;
  } catch (const ToolError& error) {
    std::cerr << "morvadic: " << error.message << '\n';
    // Where and why on the host, when a file operation failed there.
    if (const std::string failure = dos::HostFailure(); !failure.empty()) std::cerr << "morvadic: " << failure << '\n';
  } catch (const drives::DrivesInUse& error) {
    std::cerr << "morvadic: " << error.what() << '\n';
    return drives::kExitDrivesInUse;
  } catch (const drives::StartError& error) {
    std::cerr << "morvadic: " << error.what() << '\n';
  }
  return kFailed;
}
