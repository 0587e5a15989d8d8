// Reading a run's journal back.
#include "changes/journal_file.h"

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "changes/journal_text.h"

namespace changes {
namespace {

bool ReadLetter(std::istream& fields, int& drive) {
  std::string letter;
  if (!(fields >> letter) || letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z') return false;
  drive = letter[0] - 'A';
  return true;
}

}  // namespace

std::string JournalDirectory() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') return std::string(state) + "/morva/journal";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/state/morva/journal";
  return "";
}

std::vector<std::string> JournalsOf(const std::string& program) {
  std::vector<std::string> runs;
  const std::string base = JournalDirectory();
  DIR* listing = base.empty() ? nullptr : opendir(base.c_str());
  if (!listing) return runs;
  const std::string ending = "-" + program;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name[0] != '.' && name.size() > ending.size() &&
        name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
      runs.push_back(base + "/" + name);
  }
  closedir(listing);
  std::sort(runs.rbegin(), runs.rend());
  return runs;
}

bool ReadJournal(const std::string& directory, RunJournal& journal) {
  journal = RunJournal{};
  journal.directory = directory;
  std::ifstream in(directory + "/" + kJournalFile);
  std::string line;
  if (!std::getline(in, line) || line.rfind(std::string(kJournalHeader) + " ", 0) != 0) return false;
  journal.program = line.substr(sizeof kJournalHeader);
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string word;
    fields >> word;
    if (word == "drive") {
      int drive = 0;
      std::string hex, host;
      if (!ReadLetter(fields, drive) || !(fields >> hex) || !Unhex(hex, host)) return false;
      journal.drives[static_cast<char>('A' + drive)] = host;
    } else if (word == "dirtime") {
      DirectoryTime time;
      std::string route;
      if (!ReadLetter(fields, time.drive) || !(fields >> route >> time.time.tv_sec >> time.time.tv_nsec) ||
          !ReadRouteField(route, time.route))
        return false;
      journal.directoryTimes.push_back(time);
    } else if (word == "before") {
      JournalRecord record;
      std::string route, name, label, rest;
      if (!(fields >> record.id) || !ReadLetter(fields, record.name.drive) || !(fields >> route >> name >> label) ||
          !ReadRouteField(route, record.name.route) || !Unhex(name, record.name.name) ||
          !Unhex(label, record.name.label) || !std::getline(fields, rest) || !EntryState::Decode(rest, record.before))
        return false;
      journal.records.push_back(record);
    } else if (word == "after") {
      int id = 0;
      std::string rest;
      EntryState state;
      if (!(fields >> id) || !std::getline(fields, rest) || !EntryState::Decode(rest, state)) return false;
      for (JournalRecord& record : journal.records)
        if (record.id == id) record.after = state;
    } else if (word == "incomplete") {
      journal.complete = false;
    }
  }
  // A run that a signal ended has journalled every change it finished: it
  // has no "end" line, and it can be taken back all the same.
  return true;
}

std::string SavedBytesPath(const RunJournal& journal, int id) {
  return journal.directory + "/" + std::to_string(id) + ".bytes";
}

}  // namespace changes
