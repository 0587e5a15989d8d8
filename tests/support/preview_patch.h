// Applies a preview's report to a copy of the drives, as a person would
// with the report in hand: new directories, renames and backup copies in
// order, then every text file's hunks, each checked against the lines it
// expects. Binary and print lines are not applied; they are collected.
#pragma once

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_tree.h"

class PreviewPatch {
 public:
  // The drive letters and the host directories of the copy.
  explicit PreviewPatch(std::map<char, fs::path> drives) : drives_(std::move(drives)) {}

  // Gives "" when every part applied, else what did not.
  std::string Apply(const std::string& report) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < report.size();) {
      std::size_t end = report.find('\n', start);
      end = end == std::string::npos ? report.size() : end + 1;
      lines.push_back(report.substr(start, end - start));
      start = end;
    }
    for (std::size_t i = 0; i < lines.size();) {
      const std::string line = Chomp(lines[i]);
      if (line.empty() || line[0] == '#') {
        ++i;
      } else if (line.rfind("mkdir ", 0) == 0) {
        fs::create_directory(Host(line.substr(6)));
        ++i;
      } else if (line.rfind("rename ", 0) == 0 || line.rfind("copy ", 0) == 0) {
        const bool rename = line[0] == 'r';
        const std::string names = line.substr(rename ? 7 : 5);
        const std::size_t arrow = names.find(" -> ");
        if (arrow == std::string::npos) return "a move without an arrow: " + line;
        const fs::path from = Host(names.substr(0, arrow)), to = Host(names.substr(arrow + 4));
        if (rename) fs::rename(from, to);
        else fs::copy_file(from, to);
        ++i;
      } else if (line.rfind("print ", 0) == 0) {
        printed.push_back(line.substr(6));
        ++i;
      } else if (line.rfind("binary ", 0) == 0) {
        binaries.insert(line.substr(7, line.find(": ") - 7));
        ++i;
      } else if (line.rfind("--- ", 0) == 0 && i + 1 < lines.size() && lines[i + 1].rfind("+++ ", 0) == 0) {
        const std::string error = ApplyFile(lines, i);
        if (!error.empty()) return error;
      } else {
        return "a line the report should not hold: " + line;
      }
    }
    return "";
  }

  std::set<std::string> binaries;  // the DOS paths of the binary lines
  std::vector<std::string> printed;  // what the print lines tell

 private:
  static std::string Chomp(std::string line) {
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
  }
  // The DOS path of a header: what comes before the tab.
  static std::string HeaderName(const std::string& header) {
    const std::string name = Chomp(header).substr(4);
    return name.substr(0, name.find('\t'));
  }
  fs::path Host(const std::string& dosPath) const {
    fs::path path = drives_.at(dosPath[0]);
    std::stringstream parts(dosPath.substr(3));
    for (std::string part; std::getline(parts, part, '\\');) path /= part;
    return path;
  }

  std::string ApplyFile(const std::vector<std::string>& lines, std::size_t& i) {
    const std::string oldName = HeaderName(lines[i]), newName = HeaderName(lines[i + 1]);
    i += 2;
    const std::string name = newName == "/dev/null" ? oldName : newName;
    std::vector<std::string> old;
    if (oldName != "/dev/null") {
      const std::string bytes = ScratchTree::ReadHost(Host(name));
      for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = bytes.find('\n', start);
        end = end == std::string::npos ? bytes.size() : end + 1;
        old.push_back(bytes.substr(start, end - start));
        start = end;
      }
    }
    std::vector<std::string> result;
    std::size_t taken = 0;  // lines of old already in result or dropped
    while (i < lines.size() && lines[i].rfind("@@ -", 0) == 0) {
      const std::string& header = lines[i];
      std::size_t oldStart = std::stoul(header.substr(4));
      const std::size_t oldCount = std::stoul(header.substr(header.find(',') + 1));
      const std::size_t newCount = std::stoul(header.substr(header.find(',', header.find('+')) + 1));
      if (oldCount > 0) --oldStart;
      while (taken < oldStart && taken < old.size()) result.push_back(old[taken++]);
      std::size_t oldSeen = 0, newSeen = 0;
      for (++i; i < lines.size() && (oldSeen < oldCount || newSeen < newCount || lines[i][0] == '\\'); ++i) {
        const char op = lines[i][0];
        if (op == '\\') {
          // The line put in before has no newline at its end.
          if (lines[i - 1][0] == '+') result.back().pop_back();
          continue;
        }
        const std::string text = lines[i].substr(1);
        if (op != '-') ++newSeen;
        if (op == '+') {
          result.push_back(text);
          continue;
        }
        ++oldSeen;
        const bool last = i + 1 < lines.size() && lines[i + 1][0] == '\\';
        if (taken >= old.size() || (last ? old[taken] + "\n" : old[taken]) != text)
          return name + ": line " + std::to_string(taken + 1) + " is not as the report expects";
        if (op == ' ') result.push_back(old[taken]);
        ++taken;
      }
    }
    while (taken < old.size()) result.push_back(old[taken++]);
    if (newName == "/dev/null") {
      if (!result.empty()) return name + " is erased but not all its lines";
      fs::remove(Host(name));
      return "";
    }
    std::string bytes;
    for (const std::string& line : result) bytes += line;
    std::ofstream(Host(name), std::ios::binary | std::ios::trunc) << bytes;
    return "";
  }

  std::map<char, fs::path> drives_;
};
