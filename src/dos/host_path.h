// From host paths back to DOS: which drive and directory a host directory
// lies on, for the start directory and the running program's directory; and
// the rule that keeps every path inside its drive's mapped directory.
#pragma once

#include <sys/stat.h>

#include <string>

namespace dos::detail {

// The stat of a host entry, as stat gives it, except that a symbolic link is
// followed only when what it points to lies inside the drive that holds the
// link (where drives nest, the innermost) and is not a folder that holds the
// link: a link that leads outside or back up, and one that dangles or loops,
// gives false, as no entry at all does. Every look at an entry that a DOS
// name leads to goes through here, so that no path reaches outside its
// drive and every drive stays a tree.
bool StatInsideDrive(const std::string& hostPath, struct stat& info);

// The DOS form ("C:\MORVA") of an existing host directory, or empty when it
// lies on no mapped drive or a component below the drive's root has no DOS
// name that leads back to it (a device's name leads to the device). The
// drive with the deepest root wins.
std::string DosPathOfHost(const std::string& hostDir);

// A host file name as DOS would show it: cut to 8.3 and upper-cased; empty
// when DOS could not spell it.
std::string DosNameOfHostName(const std::string& hostName);

}  // namespace dos::detail
