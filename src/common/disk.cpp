// Drive and file tests over the DOS services.
#include "common/disk.h"

#include "common/paths.h"
#include "common/text.h"
#include "dos/directory_search.h"
#include "dos/drive_services.h"
#include "dos/machine.h"

// The byte is taken unsigned, so characters above 'z', including bytes 0x80 and up, are ignored.
// Lower case maps onto the same drive as upper case. Anything that is not a letter changes
// nothing.
void SelectDriveLetter(char letter) {
  const auto code = static_cast<unsigned char>(letter);
  if (code > 'z') return;
  if (code >= 'a') dos::SelectDrive(code - 'a');
  else if (code >= 'A' && code <= 'Z') dos::SelectDrive(code - 'A');
}

char CurrentDriveLetter() { return static_cast<char>('A' + dos::CurrentDrive()); }

// Works by trying: DOS leaves the current drive as it is when asked for one it lacks. So selecting
// Q: with no drive Q reads back as the old letter, which differs from 'Q'. The first drive is
// selected again afterwards, whatever the answer.
bool DriveIsValid(char letter) {
  const char upper = UpperChar(letter);
  const char remembered = CurrentDriveLetter();
  SelectDriveLetter(upper);
  const char selected = CurrentDriveLetter();
  SelectDriveLetter(remembered);
  return selected == upper;
}

DriveClass ClassifyDrive(char letter, char& answeredFor) {
  answeredFor = letter;
  const char upper = UpperChar(letter);
  // answeredFor stays the letter as passed for a character that is not a letter.
  if (upper < 'A' || upper > 'Z') return 10;
  const int major = dos::DosVersion().major;
  const auto block = dos::DriveParameterBlock(upper - 'A' + 1);
  if (!block) {
    // With no parameter block, the letter is network only when bit 0 or 1 of its entry in the
    // network flags is set; otherwise it is invalid.
    const std::uint8_t* flags = dos::NetworkDriveFlags();
    if (flags && (flags[upper - 'A'] & 0x03)) return 11;
    return 10;
  }
  const auto& dpb = *block;
  // Before DOS 4 the FAT's length is one byte at 0x0F. From DOS 4 on it is a word at 0x0F and
  // 0x10, which pushes the media byte from 0x16 to 0x17.
  const std::uint8_t media = major < 4 ? dpb[0x16] : dpb[0x17];
  const unsigned sectorsPerFat = major < 4 ? dpb[0x0F] : dpb[0x0F] | (dpb[0x10] << 8);
  const int driveNumber = dpb[0x00];
  const int fats = dpb[0x08];
  const unsigned highestCluster = dpb[0x0D] | (dpb[0x0E] << 8);
  // The tests are ordered, and the first that holds wins. A block for another drive is checked
  // before anything else, so a substituted letter is class 8 whatever its media.
  if (driveNumber != upper - 'A') {
    answeredFor = static_cast<char>('A' + driveNumber);
    return 8;
  }
  if (fats == 1) return 7;
  if (media == 0xF8) return 6;
  if (media >= 0xFC && sectorsPerFat != 2) return 5;
  if (media >= 0xF9) {
    // Each highest cluster number maps straight to a class from the header: 355 gives 0, 714 or
    // 1423 gives 1, and 2372 gives 2. Any other count on a diskette media byte gives 4.
    if (highestCluster == 355) return 0;
    if (highestCluster == 714 || highestCluster == 1423) return 1;
    if (highestCluster == 2372) return 2;
    return 4;
  }
  if (media == 0xF0 && highestCluster == 2848) return 3;
  return 9;
}

bool IsPlainFile(const std::string& path) {
  std::uint8_t attr = 0;
  // Fails for an empty path, for a path whose attributes cannot be read, and for a directory or a
  // volume label.
  return !path.empty() && dos::GetFileAttributes(path, attr) == 0 &&
         (attr & (dos::kDirectory | dos::kVolumeLabel)) == 0;
}

bool FindOnPath(const std::string& name, std::string& foundName) {
  // foundName is set before any search, so a failed search leaves the name as given.
  foundName = name;
  if (name.empty()) return false;
  if (IsPlainFile(name)) return true;
  // Only from DOS 3 on is the running program's path asked for, so older versions skip the
  // program's own directory.
  if (dos::DosVersion().major >= 3) {
    const std::string program = dos::ProgramPath();
    if (!program.empty()) {
      const std::string candidate = WithBackslash(DirectoryPart(program)) + name;
      if (IsPlainFile(candidate)) {
        foundName = candidate;
        return true;
      }
    }
  }
  const std::string path = dos::PathVariable().substr(0, 255);
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(';', start);
    if (end == std::string::npos) end = path.size();
    const std::string entry = path.substr(start, end - start);
    start = end + 1;
    if (entry.empty()) continue;
    const std::string candidate = WithBackslash(entry) + name;
    if (IsPlainFile(candidate)) {
      foundName = candidate;
      return true;
    }
  }
  return false;
}
