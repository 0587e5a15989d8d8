// The hooks around every change on a drive.
#include "dos/drive_changes.h"

#include "dos/preview_overlay.h"
#include "dos/run_journal.h"

namespace dos::detail {

int BeginChange(const DosPath& path, HostTarget& target) {
  if (!PreviewActive()) {
    JournalBefore(path);
    return 0;
  }
  NotePreviewChange(path);
  return CopyBeforeChange(path, target);
}

void EndChange(const DosPath& path, const KnownBytes* written) { JournalAfter(path, written); }

}  // namespace dos::detail
