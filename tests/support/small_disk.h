// A small disk that fills for real: a tmpfs of a given size mounted on a
// directory while the object lives. Only a privileged run may mount; a test
// skips itself when Mounted() is false.
#pragma once

#include <sys/mount.h>

#include <filesystem>
#include <string>

class SmallDisk {
 public:
  SmallDisk(const std::filesystem::path& dir, const std::string& size) : dir_(dir) {
    mounted_ = mount("tmpfs", dir_.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
  }
  // Detached at once: a handle the DOS layer still holds on the drive
  // would otherwise keep the disk mounted after the test.
  ~SmallDisk() {
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }

 private:
  std::filesystem::path dir_;
  bool mounted_ = false;
};
