// From host paths back to DOS: which drive and directory a host directory
// lies on, for the start directory and the running program's directory.
#pragma once

#include <string>

namespace dos::detail {

// The DOS form ("C:\MORVA") of an existing host directory, or empty when it
// lies on no mapped drive or a component below the drive's root has no DOS
// name that leads back to it (a device's name leads to the device). The
// drive with the deepest root wins.
std::string DosPathOfHost(const std::string& hostDir);

// A host file name as DOS would show it: cut to 8.3 and upper-cased; empty
// when DOS could not spell it.
std::string DosNameOfHostName(const std::string& hostName);

}  // namespace dos::detail
