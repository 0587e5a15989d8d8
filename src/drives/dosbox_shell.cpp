// Lines of [autoexec] as the emulator's shell runs them.
#include "drives/dosbox_shell.h"

#include <strings.h>

#include <cctype>

namespace drives {
namespace {

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string TrimmedSpaces(const std::string& text) {
  std::size_t first = 0, end = text.size();
  while (first < end && IsSpace(text[first])) ++first;
  while (end > first && IsSpace(text[end - 1])) --end;
  return text.substr(first, end - first);
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The batch file's reading of a line: control characters go but for tab,
// escape and backspace; "%%" stands for "%"; "%1" to "%9" for the batch
// file's arguments, of which AUTOEXEC.BAT has none; "%0" for its name and
// "%NAME%" for a variable of the environment, each noted in variable (the
// programs do not follow SET); a "%" with no closing one goes.
std::string BatchLine(const std::string& line, std::string& variable) {
  std::string filtered;
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte > 31 || byte == 0x1B || byte == '\t' || byte == 8) filtered += c;
  }
  std::string expanded;
  for (std::size_t at = 0; at < filtered.size();) {
    if (filtered[at] != '%') {
      expanded += filtered[at++];
      continue;
    }
    ++at;
    if (at < filtered.size() && filtered[at] == '%') {
      expanded += '%';
      ++at;
    } else if (at < filtered.size() && filtered[at] == '0') {
      if (variable.empty()) variable = "%0";  // the batch file's own name
      ++at;
    } else if (at < filtered.size() && filtered[at] > '0' && filtered[at] <= '9') {
      ++at;
    } else if (const std::size_t close = filtered.find('%', at); close != std::string::npos) {
      if (variable.empty()) variable = filtered.substr(at, close - at);
      at = close + 1;
    }
  }
  return expanded;
}

// The shell's redirections come off the line, outside double quotes: "<",
// ">" and ">>" with the file name after them (blanks before it allowed),
// and everything from a pipe on.
std::string WithoutRedirections(const std::string& line) {
  std::string out;
  bool quoted = false;
  for (std::size_t at = 0; at < line.size();) {
    const char c = line[at++];
    if (quoted && c != '"') {
      out += c;
      continue;
    }
    if (c == '"') {
      quoted = !quoted;
    } else if (c == '>' || c == '<') {
      if (c == '>' && at < line.size() && line[at] == '>') ++at;
      while (at < line.size() && IsSpace(line[at])) ++at;
      const char* ends = c == '>' ? " <|" : " >|";
      while (at < line.size() && std::string_view(ends).find(line[at]) == std::string_view::npos) ++at;
      continue;
    } else if (c == '|') {
      return out;
    }
    out += c;
  }
  return out;
}

bool Named(const std::string& word, const char* command) { return strcasecmp(word.c_str(), command) == 0; }

// The internal commands that steer the batch file, which a command word
// cut at "." or "\" runs as well ("exit.").
bool SteersBatch(const std::string& word) {
  return Named(word, "exit") || Named(word, "if") || Named(word, "goto") || Named(word, "call");
}

ShellCommand Internal(const std::string& word, const std::string& rest) {
  ShellCommand command;
  if (Named(word, "exit")) command.kind = ShellCommand::Kind::Exit;
  else if (Named(word, "goto") || Named(word, "call")) command.kind = ShellCommand::Kind::Jump;
  // An IF runs the command after its condition, which the programs do not
  // judge: one that may mount leaves them unable to tell what the emulator
  // mounts.
  else if (Named(word, "if") && Lower(rest).find("mount") != std::string::npos)
    command.kind = ShellCommand::Kind::Conditional;
  return command;
}

// The emulator's programs on Z: by the names that find them: "mount",
// "MOUNT.COM", "z:mount", "Z:\MOUNT.COM", and "\mount" while Z: is the
// current drive.
ShellCommand::Kind ProgramNamed(const std::string& name, char currentDrive) {
  std::string path = Lower(name);
  bool onZ = currentDrive == 'Z';
  if (path.rfind("z:", 0) == 0) {
    path.erase(0, 2);
    onZ = true;
  }
  if (!path.empty() && path[0] == '\\') {
    if (!onZ) return ShellCommand::Kind::Other;
    path.erase(0, 1);
  }
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".com") == 0) path.resize(path.size() - 4);
  if (path == "mount") return ShellCommand::Kind::Mount;
  if (path == "imgmount") return ShellCommand::Kind::ImageMount;
  return ShellCommand::Kind::Other;
}

}  // namespace

ShellCommand ShellCommandOf(const std::string& line, char currentDrive) {
  std::string variable;
  std::string text = BatchLine(line, variable);
  if (text.empty() || text[0] == ':') return {};  // an empty line, or a label
  if (text[0] == '@') text[0] = ' ';
  text = TrimmedSpaces(WithoutRedirections(TrimmedSpaces(text)));

  // The command word ends at a blank, tab, "/" or "="; where it reaches a
  // "." or "\", what it holds so far is run if it is an internal command.
  std::size_t end = 0;
  for (; end < text.size(); ++end) {
    const char c = text[end];
    if (c == ' ' || c == '/' || c == '\t' || c == '=') break;
    if ((c == '.' || c == '\\') && SteersBatch(text.substr(0, end)))
      return Internal(text.substr(0, end), text.substr(end));
  }
  const std::string word = text.substr(0, end);
  const std::string rest = text.substr(end);
  if (word.empty()) return {};
  if (SteersBatch(word)) return Internal(word, rest);

  ShellCommand command;
  command.variable = variable;
  if (word.size() >= 2 && word[1] == ':' && (word.size() == 2 || word.substr(2) == "\\") &&
      std::isalpha(static_cast<unsigned char>(word[0]))) {
    command.kind = ShellCommand::Kind::ChangeDrive;
    command.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    return command;
  }
  command.kind = ProgramNamed(word, currentDrive);
  // The program is given its tail with a blank before it.
  command.arguments = rest.empty() || rest[0] == ' ' ? rest : " " + rest;
  return command;
}

}  // namespace drives
