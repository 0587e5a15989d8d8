// A diskette image as a drive. Its volume, read once as the program starts,
// is laid out as a private directory tree of the program's own (host/
// scratch_directory.h): each file with its bytes, its DOS date as its
// modification time, its hidden, system and archive marks in user.DOSATTRIB
// and its read-only mark as its permissions, each directory with its date
// and marks. The drive's root is that tree, so that the DOS services reach
// the image's files as they reach any drive's, beneath a directory handle;
// the drive's kind makes every write to it fail as on a write-protected
// diskette, so the tree stays as the image is, and the image itself is
// never opened for writing. The tree goes when the drive is forgotten.
#pragma once

#include <memory>
#include <string>

#include "drives/disk_format.h"
#include "drives/fat_image.h"
#include "host/scratch_directory.h"

namespace drives {

struct ImageDrive {
  std::string imagePath;  // the image file, as the emulator opens it
  DiskFormat format;      // as the image's boot sector gives it
  std::unique_ptr<host::ScratchDirectory> tree;
};

// Lays out a volume read from the image at imagePath. Throws StartError,
// naming the image, when its tree cannot be made (no room for it, or marks
// that the scratch directory cannot keep).
std::shared_ptr<const ImageDrive> MakeImageDrive(const FatVolume& volume, const std::string& imagePath);

}  // namespace drives
