// The pending I/O result of the file model the programs were written for: the
// code of the first failed file operation stays pending until it is examined,
// and while it is pending every further file operation does nothing.
#pragma once

#include <string>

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
  kDiskWriteProtected = 150,  // a write to a write-protected diskette
  kHardwareFailure = 162,  // the disk failed the operation (an I/O error)
};

// Examines the pending result: gives it and resets it to 0.
int IoResult();

// Whether a result is pending (file operations would do nothing); does not
// reset it.
bool IoPending();

// Records a failure unless one is already pending. For the layer's own use.
void SetIoError(int code);

// The host's account of the failure behind the last result other than 0
// that IoResult gave: "<host path>: <the system's reason>". Empty when that
// result was DOS's own answer (a read-only file, a missing name) rather than
// a host call's failure. The programs show DOS's codes and messages on the
// screen, as DOS did, and this on standard error.
std::string HostFailure();

namespace detail {

// Notes the host call that failed, for the next SetIoError: where (a host
// path) and the errno.
void NoteHostFailure(const std::string& where, int error);
// Forgets every failure noted, for a new start.
void ForgetHostFailure();

}  // namespace detail

}  // namespace dos
