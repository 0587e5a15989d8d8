// The preview's report: each changed name read as the drives hold it and as
// the run left it, and the difference written out.
#include "dos/preview_report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <vector>

#include "changes/entry_state.h"
#include "changes/preview_copies.h"
#include "dos/directory_search.h"
#include "dos/dos_attributes.h"
#include "dos/dos_path.h"
#include "host/place.h"
#include "host/substitution.h"

namespace dos {
namespace {

// Lines of context around a change, as diff gives them.
constexpr std::size_t kContext = 3;
// Above this many cells the middle of two files is not searched for common
// lines: it is shown taken out and put in whole.
constexpr std::size_t kMostCompared = 4'000'000;
// A larger file is shown as one line, whatever it holds.
constexpr std::size_t kLargestText = 1 << 20;

// A name as the drives hold it or as the run left it: a file by its size
// and the hash of its bytes, and by the bytes themselves while they are few
// enough to be shown as text, so that a file of any size costs little
// memory.
struct NameState {
  bool exists = false;
  bool directory = false;
  std::uint64_t size = 0;
  changes::BytesDigest hash;
  std::string bytes;  // all of them, for a file of at most kLargestText bytes
  std::uint32_t dosTime = 0;
  std::uint8_t attr = 0;
};

NameState ReadName(const std::string& dosPath) {
  NameState state;
  detail::DosPath path;
  host::Target target;
  if (detail::ParseDosPath(dosPath, path) != 0 || detail::ResolveHost(path, target) != 0 || !target.exists)
    return state;
  state.exists = true;
  state.directory = S_ISDIR(target.info.st_mode);
  const host::Place& real = target.Real();
  state.attr = detail::HostAttributes(real.dir.Get(), real.name, target.info);
  state.dosTime = detail::PackDosTime(target.info.st_mtime);
  if (!S_ISREG(target.info.st_mode)) return state;
  const host::Fd file(host::OpenBytes(real, O_RDONLY | O_NONBLOCK));
  changes::BytesHash hash;
  std::vector<char> buffer(65536);
  for (ssize_t got; file && (got = read(file.Get(), buffer.data(), buffer.size())) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    hash.Add(buffer.data(), static_cast<std::size_t>(got));
    state.size += static_cast<std::uint64_t>(got);
    if (state.size <= kLargestText) state.bytes.append(buffer.data(), static_cast<std::size_t>(got));
    else state.bytes.clear();
  }
  state.hash = hash.Value();
  return state;
}

// Text as diff tools take it: no NUL byte (a script may well hold a Ctrl-C).
bool IsText(const NameState& state) {
  return state.size <= kLargestText && state.bytes.find('\0') == std::string::npos;
}

std::string DateText(std::uint32_t dosTime) {
  const int date = static_cast<int>(dosTime >> 16), time = static_cast<int>(dosTime & 0xFFFF);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", 1980 + (date >> 9), (date >> 5) & 15,
                date & 31, time >> 11, (time >> 5) & 63, (time & 31) * 2);
  return text;
}

std::string AttrText(std::uint8_t attr) {
  std::string text;
  if (attr & kReadOnly) text += 'R';
  if (attr & kHidden) text += 'H';
  if (attr & kSystem) text += 'S';
  if (attr & kArchive) text += 'A';
  return text.empty() ? "-" : text;
}

std::string Described(const NameState& state) {
  if (!state.exists) return "none";
  return std::to_string(state.size) + " bytes, " + DateText(state.dosTime) + " " + AttrText(state.attr);
}

std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = bytes.find('\n', start);
    end = end == std::string::npos ? bytes.size() : end + 1;
    lines.push_back(bytes.substr(start, end - start));
    start = end;
  }
  return lines;
}

// One line of an edit script: ' ' kept, '-' taken out, '+' put in.
struct Edit {
  char op;
  const std::string* line;
};

// The shortest edit script between the lines, found by the longest common
// subsequence of the part between the common start and end.
std::vector<Edit> EditScript(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::size_t head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  std::size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
    ++tail;
  std::vector<Edit> script;
  for (std::size_t i = 0; i < head; ++i) script.push_back({' ', &a[i]});
  const std::size_t n = a.size() - head - tail, m = b.size() - head - tail;
  if (n * m <= kMostCompared) {
    std::vector<std::uint32_t> common((n + 1) * (m + 1), 0);
    auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& { return common[i * (m + 1) + j]; };
    for (std::size_t i = n; i-- > 0;)
      for (std::size_t j = m; j-- > 0;)
        at(i, j) = a[head + i] == b[head + j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    std::size_t i = 0, j = 0;
    while (i < n || j < m) {
      if (i < n && j < m && a[head + i] == b[head + j]) {
        script.push_back({' ', &a[head + i]});
        ++i, ++j;
      } else if (j < m && (i == n || at(i, j + 1) >= at(i + 1, j))) {
        script.push_back({'+', &b[head + j++]});
      } else {
        script.push_back({'-', &a[head + i++]});
      }
    }
  } else {
    for (std::size_t i = 0; i < n; ++i) script.push_back({'-', &a[head + i]});
    for (std::size_t j = 0; j < m; ++j) script.push_back({'+', &b[head + j]});
  }
  for (std::size_t i = a.size() - tail; i < a.size(); ++i) script.push_back({' ', &a[i]});
  return script;
}

std::string Range(std::size_t start, std::size_t count) {
  // An empty range names the line before it, as diff does.
  return std::to_string(count == 0 ? start : start + 1) + "," + std::to_string(count);
}

std::string Hunks(const std::vector<Edit>& script) {
  std::vector<std::size_t> changes;
  for (std::size_t i = 0; i < script.size(); ++i)
    if (script[i].op != ' ') changes.push_back(i);
  std::string text;
  for (std::size_t c = 0; c < changes.size(); ++c) {
    const std::size_t start = changes[c] >= kContext ? changes[c] - kContext : 0;
    // Changes whose context would meet go into one hunk.
    while (c + 1 < changes.size() && changes[c + 1] - changes[c] - 1 <= 2 * kContext) ++c;
    const std::size_t end = std::min(script.size(), changes[c] + 1 + kContext);
    std::size_t oldStart = 0, newStart = 0, oldCount = 0, newCount = 0;
    for (std::size_t i = 0; i < start; ++i) {
      if (script[i].op != '+') ++oldStart;
      if (script[i].op != '-') ++newStart;
    }
    std::string body;
    for (std::size_t i = start; i < end; ++i) {
      if (script[i].op != '+') ++oldCount;
      if (script[i].op != '-') ++newCount;
      body += script[i].op + *script[i].line;
      if (script[i].line->back() != '\n') body += "\n\\ No newline at end of file\n";
    }
    text += std::string("@@ -") + Range(oldStart, oldCount) + " +" + Range(newStart, newCount) + " @@\n" + body;
  }
  return text;
}

std::string Difference(const std::string& name, const NameState& before, const NameState& after) {
  if (before.directory || after.directory) return "";
  if (before.exists == after.exists && before.size == after.size && before.hash == after.hash &&
      before.dosTime == after.dosTime && before.attr == after.attr)
    return "";
  if ((before.exists && !IsText(before)) || (after.exists && !IsText(after)))
    return std::string("binary ") + name + ": " + Described(before) + " -> " + Described(after) + "\n";
  auto header = [&](const char* mark, const NameState& state) {
    return std::string(mark) + " " +
           (state.exists ? name + "\t" + DateText(state.dosTime) + " " + AttrText(state.attr) : "/dev/null") + "\n";
  };
  const std::vector<std::string> oldLines = Lines(before.bytes), newLines = Lines(after.bytes);
  return header("---", before) + header("+++", after) + Hunks(EditScript(oldLines, newLines));
}

}  // namespace

std::string PreviewReport() {
  const std::vector<std::string>& changed = changes::PreviewChangedNames();
  // What the drives hold, read past the copies, for every name a change or
  // a move touched; then what each name is given by the moves before its
  // own changes are diffed.
  std::map<std::string, NameState> given;
  {
    const host::SubstitutionSuspended asTheyAre;
    for (const std::string& name : changed) given[name] = ReadName(name);
    for (const changes::PreviewMove& move : changes::PreviewMoves())
      if (!given.count(move.from)) given[move.from] = ReadName(move.from);
  }
  std::string report;
  std::map<std::string, NameState> left;
  for (const std::string& name : changed) {
    left[name] = ReadName(name);
    if (left[name].directory && !given[name].exists) report += "mkdir " + name + "\n";
  }
  // A move of a file the run made itself is no move on the drives: the
  // file's new name is simply new. Nor is a backup that the run erased
  // again.
  for (const changes::PreviewMove& move : changes::PreviewMoves()) {
    if (!given[move.from].exists || (!move.rename && !left[move.to].exists)) continue;
    report += std::string(move.rename ? "rename " : "copy ") + move.from + " -> " + move.to + "\n";
    given[move.to] = given[move.from];
    if (move.rename) given[move.from] = NameState{};
  }
  for (const std::string& name : changed) report += Difference(name, given[name], left[name]);
  for (const auto& [device, bytes] : changes::PreviewPrinted())
    report += std::string("print ") + device + ": " + std::to_string(bytes.size()) + " bytes\n";
  return report;
}

}  // namespace dos
