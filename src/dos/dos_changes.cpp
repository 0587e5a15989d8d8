// Changes by DOS path.
#include "dos/dos_changes.h"

#include "changes/drive_changes.h"
#include "dos/io_result.h"

namespace dos::detail {

// Pairs the DOS drive and spelling of the path with the host route and entry name it resolved to.
changes::ChangedName ChangeOf(const DosPath& path, const host::Target& target) {
  return {path.drive, target.route, target.place.name, DosForm(path)};
}

// Turns each start outcome into a DOS code: a failed copy reads as a write error, a lost name as a
// missing path.
int BeginDosChange(const changes::ChangedName& name, host::Target& target) {
  switch (changes::BeginChange(name, target)) {
    case changes::ChangeStart::Ready: return kIoOk;
    case changes::ChangeStart::CopyFailed: return kDiskWriteError;
    case changes::ChangeStart::NameLost: return kPathNotFound;
  }
  // A start value outside the three cases above also gives path-not-found.
  return kPathNotFound;
}

}  // namespace dos::detail
