// One file copy of the installer: the steps and result codes as the DOS
// program has them, over a layer that never lets an unfinished file take its
// name.
#include "installer/copy_file.h"

#include <cstdint>

#include "dos/byte_file.h"
#include "dos/directory_search.h"
#include "dos/io_result.h"

namespace {

// Every step examines the result of its own file operation.
bool Failed() { return dos::IoResult() != dos::kIoOk; }

}  // namespace

int CopyFile(const std::string& sourcePath, const std::string& destinationPath, char* buffer,
             std::size_t size) {
  // Step 1.
  std::uint8_t attr = 0;
  if (dos::GetFileAttributes(sourcePath, attr) != dos::kIoOk) return kSourceUnreadable;

  // Step 2: opened for reading only, so that a read-only source can be copied.
  dos::ByteFile source;
  source.Assign(sourcePath);
  source.Reset(true);
  if (Failed()) return kSourceUnreadable;

  // A destination that names the source itself (a second drive letter over
  // the same directory, a link) already holds the bytes; writing it would
  // mean writing a file onto itself.
  if (source.IsSameFileAs(destinationPath)) {
    source.Close();
    dos::IoResult();
    return kCopied;
  }

  // Step 3: the new file takes the name only when it is complete, so an
  // existing destination stays as it is until then.
  dos::ByteFile destination;
  destination.Assign(destinationPath);
  destination.Rewrite();
  if (Failed()) {
    source.Close();
    dos::IoResult();
    return kDestinationNotCreated;
  }

  // Step 4.
  int result = kCopied;
  while (result == kCopied) {
    // The test for the source's end reads the source too: its failure is a
    // read failure, and left pending it would be taken for the next write's.
    const bool atEnd = source.Eof();
    if (Failed()) {
      result = kReadFailed;
      break;
    }
    if (atEnd) break;
    const std::size_t got = source.BlockRead(buffer, size);
    if (Failed()) {
      result = kReadFailed;
      break;
    }
    const std::size_t put = destination.BlockWrite(buffer, got);
    if (Failed() || put < got) result = kWriteFailed;
  }
  // The last bytes the layer holds back are written here, so that a disk
  // that cannot take them fails this step, not the close.
  if (result == kCopied) {
    destination.Flush();
    if (Failed()) result = kWriteFailed;
  }

  // Step 5: the date is set on the open destination after its last write.
  if (result == kCopied) {
    std::uint32_t time = 0;
    if (source.GetFTime(time) != 0) result = kSourceTimeUnreadable;
    else if (destination.SetFTime(time) != 0) result = kDestinationTimeNotSet;
  }

  // Step 8: a copy that failed part way is abandoned; nothing of it takes
  // the destination's name.
  if (result != kCopied) {
    source.Close();
    dos::IoResult();
    destination.Discard();
    return result;
  }

  // Step 6: a destination that cannot be closed never takes its name either.
  destination.Close();
  if (Failed()) result = kDestinationNotClosed;
  source.Close();
  dos::IoResult();

  // Step 7: only a copy that took its place gets the source's attributes;
  // after a failed close they would fall on the previous file.
  if (result == kCopied) dos::SetFileAttributes(destinationPath, attr);
  return result;
}
