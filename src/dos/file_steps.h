// File steps over host files that both file types share: opening an existing
// file, writing a new one beside the old under a temporary name that takes
// the file's name only when it is complete, renaming without ever replacing,
// giving a file a backup copy while it keeps its own name, and erasing. Each
// gives 0 or the DOS error code; the pending I/O result is the caller's
// business.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "changes/changed_name.h"
#include "changes/entry_state.h"
#include "dos/dos_path.h"
#include "dos/io_result.h"
#include "host/fd.h"
#include "host/place.h"
#include "host/temporary_files.h"

namespace dos::detail {

// The DOS error for a failed host call, given the errno.
int DosErrorOf(int hostError, int fallback);
// The same, with the failure noted for HostFailure (io_result.h) as one on
// the host path that a DOS path names.
int HostFailed(int hostError, int fallback, const std::string& dosPath);

// Writes all bytes, retrying after interruptions. Gives 0, or 101 with the
// count of bytes written when the disk is full or the write fails (errno
// then says why).
int WriteAll(int fd, const char* data, std::size_t count, std::size_t& written);

// Opens an existing regular file. Read-only files are refused for writing
// here, whoever runs the program. Gives a handle on the directory that holds
// the file's name and, for writing, the change the open begins, which the
// caller ends (changes::EndChange) when it closes the file.
int OpenExisting(const std::string& dosPath, bool forWriting, int& fd, host::Fd* dir = nullptr,
                 std::optional<changes::ChangedName>* change = nullptr);

// A new file under construction. Its bytes go to a temporary file in the
// directory of the final name, unnamed or hidden from DOS listings.
struct Replacement {
  int fd = -1;
  host::Place place;       // the name the file is to take
  host::TemporaryName temp;
  bool replacing = false;  // a file of the final name existed at the start
  std::string dosPath;     // the final name, for messages
  std::optional<changes::ChangedName> change;  // the change it is, for the run's journal
  // The bytes written from the start straight on, while they were; the
  // journal then need not read the complete file again.
  bool straight = true;
  changes::BytesHash hash;
  std::uint64_t size = 0;
  // The file was given its date after its last byte (a copy keeps its
  // source's): the run's clock does not date it.
  bool dated = false;
};

// Checks that the file may be created (its directory exists; the name is no
// device's; an existing file of that name is neither a directory nor
// read-only, unless its backup has just been made) and opens the temporary
// file, with the permissions of the file it is to replace, less a read-only
// mark.
int BeginReplacement(const std::string& dosPath, Replacement& replacement);
// Flushes the temporary file to the disk, closes it and gives it the final
// name. On failure the temporary file is removed and the old file, if any,
// stays as it was. A new file never takes the name of a host entry that DOS
// does not see (a symbolic link that leads out of the drive or nowhere):
// that gives 5 and leaves the entry alone.
int FinishReplacement(Replacement& replacement);
// Removes the temporary file; never fails.
void AbandonReplacement(Replacement& replacement);

// Renames a file on the same drive, a read-only one too; the new name must
// not exist in any case spelling nor be a device name (5 when it does or is,
// 17 for another drive).
int RenameFile(const std::string& fromDosPath, const std::string& toDosPath);

// Copies a file to its backup name, with its owner, permissions, date and
// DOS attributes, while the file keeps its own name. As after a rename on
// DOS, the next replacement of the file may then create its name anew, even
// when the file is read-only. Refused as a rename would be.
int KeepAsBackupFile(const std::string& dosPath, const std::string& backupDosPath);

int EraseFile(const std::string& dosPath);

// Opening a file that is open closes it first, as the runtime does. False
// when the open must not go ahead: a result was pending, or the close failed.
template <class File>
bool CloseBeforeOpening(File& file) {
  if (IoPending()) return false;
  if (file.IsOpen()) file.Close();
  return !IoPending();
}

}  // namespace dos::detail
