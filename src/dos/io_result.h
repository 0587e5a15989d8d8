// The pending I/O result of the file model the programs were written for: the
// code of the first failed file operation stays pending until it is examined,
// and while it is pending every further file operation does nothing.
#pragma once

namespace dos {

// Result codes, as the programs report them (MORVACFG names 2, 3, 5 and 101).
enum IoCode : int {
  kIoOk = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kInvalidDrive = 15,
  kNotSameDevice = 17,  // a rename to another drive
  kNoMoreFiles = 18,
  kDiskReadError = 100,
  kDiskWriteError = 101,  // also: the disk is full
  kFileNotOpen = 103,
  kFileNotOpenForInput = 104,
  kFileNotOpenForOutput = 105,
  kHardwareFailure = 162,  // the disk failed the operation (an I/O error)
};

// Examines the pending result: gives it and resets it to 0.
int IoResult();

// Whether a result is pending (file operations would do nothing); does not
// reset it.
bool IoPending();

// Records a failure unless one is already pending. For the layer's own use.
void SetIoError(int code);

}  // namespace dos
