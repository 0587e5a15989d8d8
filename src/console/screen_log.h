// The files a run may keep beside the screen: the screen log
// (MORVA_SCREEN_LOG), a snapshot of the 25 rows at every key wait, and the
// key recording (MORVA_KEYS_RECORD), every key read in script notation.
// Internal to the console.
#pragma once

#include <cstdio>
#include <string>

#include "console/pc_key.h"

namespace crt {

class RunFile {
 public:
  RunFile() = default;
  RunFile(const RunFile&) = delete;
  RunFile& operator=(const RunFile&) = delete;
  ~RunFile() { Close(); }

  // Opens path for appending or, with truncate, afresh. Throws StartError.
  void Open(const std::string& path, bool truncate, const char* what);
  // Closes the file; gives why a write or the close failed since Open, or
  // "" when every byte reached the file.
  std::string Close();
  bool IsOpen() const { return file_ != nullptr; }
  // Writes and flushes at once, so that the file is complete however the
  // run ends. A failure is kept for Close to tell; the run goes on, since
  // the file only records it.
  void Append(const std::string& text);

 private:
  void Failed(int error);

  std::FILE* file_ = nullptr;
  std::string name_;   // what the file is and its path, for the message
  std::string error_;  // the first failure
};

// The snapshot text of one key wait.
std::string ScreenLogEntry(int keyNumber);

// The script text of one key; a line break follows Enter so that a
// recording reads like the answers it holds.
std::string RecordedKey(PcKey key);

}  // namespace crt
