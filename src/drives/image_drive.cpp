// Diskette images laid out as private directory trees.
#include "drives/image_drive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "drives/start_error.h"
#include "host/fd.h"
#include "host/file_marks.h"
#include "host/place.h"

namespace drives {
namespace {

// A DOS date and time (local time) as a host time.
std::time_t HostTime(std::uint16_t date, std::uint16_t time) {
  struct tm local {};
  local.tm_year = (date >> 9) + 80;
  local.tm_mon = ((date >> 5) & 0x0F) - 1;
  local.tm_mday = date & 0x1F;
  local.tm_hour = time >> 11;
  local.tm_min = (time >> 5) & 0x3F;
  local.tm_sec = (time & 0x1F) * 2;
  local.tm_isdst = -1;
  return mktime(&local);
}

class TreeWriter {
 public:
  explicit TreeWriter(const std::string& imagePath) : imagePath_(imagePath) {}

  void Entries(int dirFd, const std::vector<FatEntry>& entries, const std::string& dirPath) {
    for (const FatEntry& entry : entries) {
      const std::string path = dirPath + "/" + entry.name;
      host::Fd fd;
      if (entry.IsDirectory()) {
        if (mkdirat(dirFd, entry.name.c_str(), 0755) != 0) Fail(path, errno);
        fd = host::Fd(host::OpenAt(dirFd, entry.name, O_RDONLY | O_DIRECTORY));
        if (!fd) Fail(path, errno);
        Entries(fd.Get(), entry.entries, path);
      } else {
        fd = host::Fd(host::OpenAt(dirFd, entry.name, O_WRONLY | O_CREAT | O_EXCL, 0644));
        if (!fd || !host::WriteFully(fd.Get(), entry.bytes.data(), entry.bytes.size())) Fail(path, errno);
      }
      // The marks go first: a read-only file takes none from its owner.
      Mark(fd.Get(), entry, path);
      if (!entry.IsDirectory() && (entry.attributes & kFatReadOnly) && fchmod(fd.Get(), 0444) != 0) Fail(path, errno);
      // A directory is dated once its entries are made, which change its time.
      const std::time_t when = HostTime(entry.date, entry.time);
      const struct timespec times[2] = {{when, 0}, {when, 0}};
      if (futimens(fd.Get(), times) != 0) Fail(path, errno);
    }
  }

 private:
  // The marks go where the DOS emulators keep them, as the DOS services
  // read them: a file without them counts as archived-to-be, a directory as
  // having none. A file system that keeps no marks loses only the archive
  // mark, as it would on a drive.
  void Mark(int fd, const FatEntry& entry, const std::string& path) {
    const std::uint8_t stored = entry.IsDirectory()
                                    ? entry.attributes & (kFatReadOnly | kFatHidden | kFatSystem | kFatArchive)
                                    : entry.attributes & (kFatHidden | kFatSystem | kFatArchive);
    const std::uint8_t absentMeans = entry.IsDirectory() ? 0 : kFatArchive;
    if (stored == absentMeans) return;
    char text[16];
    const int length = std::snprintf(text, sizeof text, "0x%x", entry.attributes);
    if (host::WriteMarks(fd, std::string(text, static_cast<std::size_t>(length)))) return;
    const std::uint8_t needed = entry.IsDirectory() ? kFatReadOnly | kFatHidden | kFatSystem : kFatHidden | kFatSystem;
    if (errno != ENOTSUP || (entry.attributes & needed) != 0) Fail(path, errno);
  }

  [[noreturn]] void Fail(const std::string& path, int error) const {
    throw StartError("the diskette image \"" + imagePath_ + "\" cannot be laid out for the programs (" + path +
                     ": " + std::strerror(error) + ")");
  }

  std::string imagePath_;
};

}  // namespace

std::shared_ptr<const ImageDrive> MakeImageDrive(const FatVolume& volume, const std::string& imagePath) {
  auto drive = std::make_shared<ImageDrive>();
  drive->imagePath = imagePath;
  drive->format = volume.format;
  drive->tree = host::ScratchDirectory::Make(".morva-image-");
  if (!drive->tree)
    throw StartError("the diskette image \"" + imagePath + "\" cannot be laid out for the programs (" +
                     std::strerror(errno) + ")");
  TreeWriter writer(imagePath);
  writer.Entries(drive->tree->Get(), volume.root, drive->tree->HostPath());
  return drive;
}

}  // namespace drives
