// A preview: a run that changes nothing on any drive. Before the programs
// first change a drive's directory, the directory's listing is copied into
// a scratch directory in memory (its files with their sizes, dates,
// permissions and marks; its subdirectories as stand-ins that lead back to
// the drive's own), and from then on the run sees and changes the copy in
// its place: the copies stand in for the drive directories in every
// resolution (host/substitution.h). A file's bytes come into its copy only
// when the run first opens it (host::OpenBytes), so a preview costs what
// the run reads and changes, not what the directories hold. What the run
// reads back is what it wrote, so it takes the road a real run would take,
// while the drives stay as they were.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "changes/changed_name.h"
#include "host/root.h"

namespace changes {

// Starts a preview for the rest of the run; false (with errno) when no
// scratch directory can be made. The scratch directory is made in /dev/shm
// where that is a memory file system, else in $TMPDIR or /tmp; copies left
// by a preview that a signal ended are removed here.
bool StartPreview();
bool PreviewActive();
// Removes the copies and ends the preview.
void EndPreview();

// What the preview's run changed, for its report: the names it changed, as
// the user knows them, in the order it first changed them, and the names it
// renamed or copied to backups, in the order it did so.
struct PreviewMove {
  bool rename = false;  // else a backup copy
  std::string from, to;
};
void NotePreviewChange(const std::string& label);
void NotePreviewMove(bool rename, const std::string& from, const std::string& to);
const std::vector<std::string>& PreviewChangedNames();
const std::vector<PreviewMove>& PreviewMoves();

// What a preview's run prints goes to memory, never to the printer or its
// file: a descriptor that takes a device's output (a new one each time,
// all writing at the end of the same output), and what each device got.
int PreviewPrinter(const std::string& device);
std::vector<std::pair<std::string, std::string>> PreviewPrinted();

// Makes sure the directory that holds a resolved name is a copy, copying
// it at its first change, and resolves the name again so that the target
// is in the copy (and, for a link, copies the directory it leads to as
// well).
ChangeStart CopyBeforeChange(const ChangedName& name, host::Target& target);

}  // namespace changes
