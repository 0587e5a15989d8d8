// A preview: a run that changes nothing on any drive. Before the layer
// first changes a drive's directory, the directory is copied whole into a
// scratch directory in memory (its files with their bytes, dates,
// permissions and marks; its subdirectories as stand-ins that lead back to
// the drive's own), and from then on the run sees and changes the copy in
// its place: every path that leads to the directory leads to the copy. What
// the run reads back is what it wrote, so it takes the road a real run
// would take, while the drives stay as they were.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "dos/dos_path.h"
#include "dos/host_root.h"

namespace dos {

// Starts a preview for the rest of the run; false (with errno) when no
// scratch directory can be made. The scratch directory is made in /dev/shm
// where that is a memory file system, else in $TMPDIR or /tmp; copies left
// by a preview that a signal ended are removed here.
bool StartPreview();
bool PreviewActive();
// Removes the copies and ends the preview.
void EndPreview();

}  // namespace dos

namespace dos::detail {

// What the run sees of a directory the layer has opened: the copy of a
// drive directory that has one, the drive directory a stand-in leads back
// to, else the directory itself. Opened anew with the flags given, so that
// every caller has its own reading position.
Fd SeenDirectory(Fd dir, int flags);
// The drive directory that a copy stands for, opened as O_PATH; the
// directory itself when it is no copy (a drive's, or one the run made).
Fd RealDirectory(int dirFd);

// While it lives, paths resolve to the drives as they are, past every copy:
// for reading what a name held before the run.
class DrivesAsTheyAre {
 public:
  DrivesAsTheyAre();
  ~DrivesAsTheyAre();
  DrivesAsTheyAre(const DrivesAsTheyAre&) = delete;
  DrivesAsTheyAre& operator=(const DrivesAsTheyAre&) = delete;

 private:
  bool was_;
};

// What the preview's run changed, for its report (preview_report.h): the
// DOS names it changed, in the order it first changed them, and the names
// it renamed or copied to backups, in the order it did so.
struct PreviewMove {
  bool rename = false;  // else a backup copy
  std::string from, to;
};
void NotePreviewChange(const DosPath& path);
void NotePreviewMove(bool rename, const DosPath& from, const DosPath& to);
const std::vector<std::string>& PreviewChangedNames();
const std::vector<PreviewMove>& PreviewMoves();

// What a preview's run prints goes to memory, never to the printer or its
// file: a descriptor that takes a device's output (a new one each time,
// all writing at the end of the same output), and what each device got.
int PreviewPrinter(const std::string& device);
std::vector<std::pair<std::string, std::string>> PreviewPrinted();

// Makes sure the directory that holds a resolved name is a copy, copying
// it at its first change, and resolves the path again so that the target
// is in the copy (and, for a link, copies the directory it leads to as
// well). 0 or a DOS error.
int CopyBeforeChange(const DosPath& path, HostTarget& target);

}  // namespace dos::detail
