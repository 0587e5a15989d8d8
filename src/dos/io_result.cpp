// The pending I/O result shared by every file operation of the layer.
#include "dos/io_result.h"

#include <cstring>

namespace dos {
namespace {

int pendingResult = kIoOk;
std::string noted;          // the host failure noted for the next result
std::string pendingFailure; // the one behind the pending result
std::string lastFailure;    // the one behind the last result examined

}  // namespace

int IoResult() {
  const int result = pendingResult;
  if (result != kIoOk) lastFailure = pendingFailure;
  pendingResult = kIoOk;
  pendingFailure.clear();
  noted.clear();
  return result;
}

bool IoPending() { return pendingResult != kIoOk; }

void SetIoError(int code) {
  if (pendingResult == kIoOk) {
    pendingResult = code;
    pendingFailure = noted;
  }
  noted.clear();
}

std::string HostFailure() { return lastFailure; }

namespace detail {

void NoteHostFailure(const std::string& where, int error) { noted = where + ": " + std::strerror(error); }

void ForgetHostFailure() {
  noted.clear();
  pendingFailure.clear();
  lastFailure.clear();
}

}  // namespace detail

}  // namespace dos
