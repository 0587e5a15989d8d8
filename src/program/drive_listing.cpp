// The answer to --drives: the drive map as the DOS layer makes it at start.
#include "program/drive_listing.h"

#include <cstdio>
#include <string>

#include "dos/dos_start.h"
#include "dos/drive_services.h"
#include "program/program.h"
#include "program/program_path.h"

namespace {

std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

std::string DriveMapText() {
  std::string text = "Drives from " + drives::DriveMapSource() + ":\n";
  for (const drives::MappedDrive& drive : drives::MappedDrives()) {
    std::string kind = drives::DriveKindName(drive.kind);
    // A letter over another letter's directory is that drive to DOS.
    if (drive.standsFor != drive.letter) kind += std::string(" (stands for ") + drive.standsFor + ":)";
    text += std::string("  ") + drive.letter + ":  " + Padded(kind, 10) + "  " + drive.hostDir + "  (" +
            drive.origin + ")\n";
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
    PrintNotices(name);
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
