// The answer to --drives: the drive map as the DOS layer makes it at start.
#include "program/drive_listing.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "dos/dos_start.h"
#include "dos/drive_services.h"
#include "program/program.h"
#include "program/program_path.h"

namespace {

std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// A row of the table: the letter, the kind, the host directory (or image)
// and where it came from, or why the program leaves the letter out.
struct Row {
  char letter;
  std::string kind;
  std::string hostPath;
  std::string origin;
};

std::string DriveMapText() {
  std::vector<Row> rows;
  for (const drives::MappedDrive& drive : drives::MappedDrives()) {
    std::string kind = drives::DriveKindName(drive.kind);
    // A letter over another letter's directory is that drive to DOS.
    if (drive.standsFor != drive.letter) kind += std::string(" (stands for ") + drive.standsFor + ":)";
    rows.push_back({drive.letter, kind, drive.hostDir, drive.origin});
  }
  for (const drives::LeftOutDrive& drive : drives::LeftOutDrives())
    rows.push_back({drive.letter, "left out", drive.hostPath, drive.origin + ": " + drive.reason});
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.letter < b.letter; });
  std::size_t kindWidth = 0, pathWidth = 0;
  for (const Row& row : rows) {
    kindWidth = std::max(kindWidth, row.kind.size());
    pathWidth = std::max(pathWidth, row.hostPath.size());
  }

  std::string text = "Drives from " + drives::DriveMapSource() + ":\n";
  for (const Row& row : rows)
    text += std::string("  ") + row.letter + ":  " + Padded(row.kind, kindWidth) + "  " +
            Padded(row.hostPath, pathWidth) + "  " + row.origin + "\n";
  if (!drives::RefusedMountLines().empty()) {
    text += "Lines that mount nothing:\n";
    for (const std::string& line : drives::RefusedMountLines()) text += "  " + line + "\n";
  }
  std::string start;
  if (dos::GetCurrentDirectory(0, start)) text += "The program starts in " + start + ".\n";
  return text;
}

void PrintNotices(const char* name) {
  for (const std::string& notice : drives::StartNotices()) std::fprintf(stderr, "%s: %s\n", name, notice.c_str());
}

}  // namespace

int PrintDriveMap(const char* name, const char* argv0) {
  std::string text;
  try {
    dos::StartDos(ProgramHostPath(argv0));
    text = DriveMapText();
  } catch (const drives::StartError& error) {
    PrintNotices(name);
    std::fprintf(stderr, "%s: %s\n", name, error.what());
    return kExitStartError;
  }
  if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return 0;
  std::fprintf(stderr, "%s: standard output cannot be written\n", name);
  return kExitStartError;
}
