// The DOS character devices a printed record can go to (PRN, LPT1, LPT2,
// COM1 to COM4) and the host paths that stand for them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "changes/changed_name.h"

namespace dos::detail {

// Whether a DOS path names a printer device: its last component, without an
// extension or a trailing colon, is a device name in any case, in any
// directory, as DOS takes it. Gives the device name in upper case.
bool IsPrinterDevice(const std::string& dosPath, std::string& device);

// Opens where a device's output goes, for appending: the host path in
// MORVA_<device> (PRN falls back to MORVA_LPT1) as the user names it, a
// file, a device node or a FIFO; else the file "<device>.PRN" (PRN is LPT1)
// in the start directory, made there when it is missing. A symbolic link of
// that name is followed only as far as the link rule allows, and never made
// into a file. The file in the start directory is a change on its drive
// like any other (changes/drive_changes.h): given in change, for the caller
// to end when it closes the file. Gives the descriptor, not blocking, or -1
// with errno set; and in where the host path the output goes to, for
// messages.
int OpenPrinter(const std::string& device, std::optional<changes::ChangedName>& change, std::string& where);

// Writes all bytes to an open device. Gives 0, or 101 when the device takes
// them not all, a pipe whose reader has gone included: that ends no program.
int WriteToDevice(int fd, const char* data, std::size_t count);

}  // namespace dos::detail
