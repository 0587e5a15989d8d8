// The pending I/O result shared by every file operation of the layer.
#include "dos/io_result.h"

namespace dos {
namespace {
int pendingResult = kIoOk;
}

int IoResult() {
  const int result = pendingResult;
  pendingResult = kIoOk;
  return result;
}

bool IoPending() { return pendingResult != kIoOk; }

void SetIoError(int code) {
  if (pendingResult == kIoOk) pendingResult = code;
}

}  // namespace dos
