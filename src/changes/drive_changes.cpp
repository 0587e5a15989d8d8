// The hooks around every change on a drive.
#include "changes/drive_changes.h"

#include "changes/preview_copies.h"
#include "changes/run_journal.h"
#include "drives/drive_lock.h"
#include "host/substitution.h"

namespace changes {
namespace {

// "C:\ACAD" of "C:\ACAD\ACAD.PGP", "C:\" of "C:\MORVA".
std::string DirectoryLabel(const std::string& label) {
  const std::size_t slash = label.rfind('\\');
  if (slash == std::string::npos) return label;
  return label.substr(0, slash == 2 ? 3 : slash);
}

// The directories a change acts in, on the drives (not a preview's copies),
// are the run's alone from now on.
void LockDirectories(const ChangedName& name, const host::Target& target) {
  const std::string directory = DirectoryLabel(name.label);
  drives::LockChangedDirectory(host::RealDirectory(target.place.dir.Get()).Get(), directory);
  if (target.link) drives::LockChangedDirectory(host::RealDirectory(target.linkEnd.dir.Get()).Get(), directory);
}

}  // namespace

ChangeStart BeginChange(const ChangedName& name, host::Target& target) {
  LockDirectories(name, target);
  if (!PreviewActive()) {
    JournalBefore(name);
    return ChangeStart::Ready;
  }
  NotePreviewChange(name.label);
  return CopyBeforeChange(name, target);
}

void EndChange(const ChangedName& name, const KnownBytes* written) { JournalAfter(name, written); }

}  // namespace changes
