// The drives of DOSBox 0.74 as its [autoexec] runs: what its MOUNT and
// IMGMOUNT make of their command lines, which letters they hold, the
// CD-ROM letters of its MSCDEX, and the drive its shell stands on.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drives/dosbox_conf_file.h"
#include "drives/drive_map.h"
#include "drives/fat_image.h"

namespace drives {

// A letter the emulator holds, as the programs see it.
struct ConfDrive {
  char letter = 'C';
  DriveKind kind = DriveKind::Fixed;
  std::string hostPath;     // the directory, or the image file; absolute, as given
  std::shared_ptr<const FatVolume> volume;  // a diskette image's files, read once
  std::string origin;       // "FILE line N"
  std::string leftOut;      // why the programs cannot use it; empty when they can
  bool cdRom = false;       // MSCDEX counts it among its CD-ROM drives
};

class EmulatorDrives {
 public:
  // A relative path is taken from startHostDir, where the emulator is
  // started.
  explicit EmulatorDrives(std::string startHostDir);

  // MOUNT and IMGMOUNT with the command tail the shell gives them.
  void Mount(const std::string& arguments, const AutoexecLine& line);
  void ImageMount(const std::string& arguments, const AutoexecLine& line);
  // "C:": the shell goes to a drive the emulator holds.
  void ChangeDrive(char letter);

  // The letters held but Z:, in letter order.
  std::vector<ConfDrive> Held() const;
  // The mount lines that changed nothing, each "FILE line N: why".
  const std::vector<std::string>& Refused() const { return refused_; }
  // The drive the shell stands on (upper case), 'Z' at first.
  char CurrentDrive() const { return current_; }

 private:
  void Unmount(const std::string& value, const AutoexecLine& line);
  std::string CdRomRefusal(char letter) const;
  void AddCdRom(char letter);
  void Refuse(const AutoexecLine& line, const std::string& why);
  std::string HostPath(const std::string& given) const;
  std::optional<std::string> ImageOnDrive(const std::string& dosPath) const;
  void HoldImage(ConfDrive& drive, const std::string& type);

  std::string startHostDir_;
  std::array<std::optional<ConfDrive>, 26> held_;
  std::vector<char> cdRoms_;  // MSCDEX's letters, which follow one another
  std::vector<std::string> refused_;
  char current_ = 'Z';
};

}  // namespace drives
