// Untyped files with a record size of one byte: block reads and writes,
// positioning, and the date and time of the open file. Every operation does
// nothing while an I/O result is pending and records its own failure as the
// pending result (io_result.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace dos {

class ByteFile {
 public:
  ByteFile();
  ~ByteFile();  // discards an unfinished new file; closes an open one
  ByteFile(const ByteFile&) = delete;
  ByteFile& operator=(const ByteFile&) = delete;

  void Assign(const std::string& path);
  const std::string& Path() const;

  // Opens an existing file for reading and writing, or for reading only.
  void Reset(bool readOnly = false);
  // Creates the file anew. The bytes go to a temporary file in the same
  // directory that takes the name at Close, so a copy never empties its own
  // source and an unfinished file never stands under the name. Written from
  // its start straight on, the file gets its bytes in large host writes,
  // with the disk space reserved for each block before it is accepted.
  void Rewrite();
  void Close();
  void Discard();  // abandons a file made by Rewrite; closes any other; never fails
  bool IsOpen() const;

  std::size_t BlockRead(void* buffer, std::size_t count);  // gives the bytes read
  std::size_t BlockWrite(const void* buffer, std::size_t count);  // gives the bytes written
  void Seek(std::int32_t position);
  std::int32_t FilePos();
  std::int32_t FileSize();
  bool Eof();

  // DOS function 57 hex on the open file: packed DOS date and time (2-second
  // resolution, local time). Give 0 or the DOS error; the I/O result is not
  // touched.
  int GetFTime(std::uint32_t& dosTime);
  int SetFTime(std::uint32_t dosTime);

  // Whether a DOS path names this open file on the host under another name
  // (a second drive letter over its directory, a link): a copy onto it would
  // write the file onto itself.
  bool IsSameFileAs(const std::string& dosPath) const;

  void Erase();  // the file must not be open

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// How many blocks the program's byte files have read and written since it
// started, whatever the layer made of them on the host; for tests and
// benchmarks that count the blocks of a copy.
std::size_t BlocksRead();
std::size_t BlocksWritten();

}  // namespace dos
