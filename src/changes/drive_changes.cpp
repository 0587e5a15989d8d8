// The hooks around every change on a drive.
#include "changes/drive_changes.h"

#include "changes/preview_copies.h"
#include "changes/run_journal.h"

namespace changes {

ChangeStart BeginChange(const ChangedName& name, host::Target& target) {
  if (!PreviewActive()) {
    JournalBefore(name);
    return ChangeStart::Ready;
  }
  NotePreviewChange(name.label);
  return CopyBeforeChange(name, target);
}

void EndChange(const ChangedName& name, const KnownBytes* written) { JournalAfter(name, written); }

}  // namespace changes
