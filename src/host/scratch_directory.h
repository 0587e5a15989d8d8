// A scratch directory of the program's own, outside every drive: made in
// memory where the machine has a memory file system that keeps files'
// marks, else in $TMPDIR or /tmp, under a dot name that carries the
// process's number, and removed with everything in it when it is done with.
// Those that a signal left behind (their process is gone) are removed when
// the next one of their kind is made.
#pragma once

#include <memory>
#include <string>

#include "host/fd.h"

namespace host {

class ScratchDirectory {
 public:
  // Makes one whose name begins with prefix (a dot name, such as
  // ".morva-preview-"); null, with errno set, when none can be made.
  static std::unique_ptr<ScratchDirectory> Make(const std::string& prefix);
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  // The directory, open for reading (O_RDONLY), and its host path.
  int Get() const { return fd_.Get(); }
  const std::string& HostPath() const { return path_; }

 private:
  ScratchDirectory(std::string parent, std::string name, Fd fd);

  std::string parent_;
  std::string name_;
  std::string path_;
  Fd fd_;
};

}  // namespace host
