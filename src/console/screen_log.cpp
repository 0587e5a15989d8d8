// The screen log and the key recording.
#include "console/screen_log.h"

#include <cerrno>
#include <cstring>

#include "console/key_script.h"
#include "console/screen_start.h"
#include "console/screen_text.h"

namespace crt {

// Open closes any earlier file first, and that file's kept failure is dropped with it; name_ joins
// what and path so later write errors say which file failed.
void RunFile::Open(const std::string& path, bool truncate, const char* what) {
  Close();
  file_ = std::fopen(path.c_str(), truncate ? "wb" : "ab");
  if (!file_) throw StartError(std::string("cannot open ") + what + " " + path + ": " + std::strerror(errno));
  name_ = std::string(what) + " " + path;
}

// Only the first failure is kept, so the message names the first cause rather than what followed
// from it.
void RunFile::Failed(int error) {
  if (error_.empty()) error_ = "cannot write " + name_ + ": " + std::strerror(error);
}

// Swapping empties error_, so a later Close, such as the destructor's after an explicit one, gives
// "".
std::string RunFile::Close() {
  if (file_ && std::fclose(file_) != 0) Failed(errno);
  file_ = nullptr;
  std::string error;
  error.swap(error_);
  return error;
}

// Without an open file nothing is written, so callers may append whether or not the file was asked
// for; a short write or a failed flush records errno.
void RunFile::Append(const std::string& text) {
  if (!file_) return;
  const std::size_t put = std::fwrite(text.data(), 1, text.size(), file_);
  if (std::fflush(file_) != 0 || put < text.size()) Failed(errno);
}

// Key 3, for example, gives the line "--- key 3 ---" followed by the 25 rows.
std::string ScreenLogEntry(int keyNumber) {
  return "--- key " + std::to_string(keyNumber) + " ---\n" + ScreenText();
}

std::string RecordedKey(PcKey key) {
  std::string text = KeyNotation(key);
  if (key == CharKey(13)) text += '\n';
  return text;
}

}  // namespace crt
