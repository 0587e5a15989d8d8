// DOS attribute bytes over host files: directory from the file type,
// read-only of a file from the owner's write permission and the user's, hidden, system and
// archive (and a directory's read-only) in the extended attribute
// user.DOSATTRIB, and DOS packed dates over host modification times.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <string>

namespace dos::detail {

// The attribute byte of a host entry whose stat the caller has read: the
// entry named in an open directory (never a link), or the directory itself
// for an empty name.
std::uint8_t HostAttributes(int dirFd, const std::string& name, const struct stat& info);
// The attribute byte of a directory open for reading: all of it but the
// directory bit comes from the extended attribute, so no stat is needed.
// A bare directory for an invalid descriptor.
std::uint8_t HostDirectoryAttributes(int fd);

// Read-only as DOS sees it for a file named in an open directory, whose
// stat the caller has: its owner may not write it, or the running user may
// not (the kernel's answer for this user, a file system mounted read-only
// included). A directory's permissions never make it read-only.
bool IsReadOnly(int dirFd, const std::string& name, const struct stat& info);

// Sets the attribute byte of an existing host entry (the directory and volume
// bits are not settable). Gives 0 or a DOS error: 5 when hidden or system is
// asked for where the file system keeps no extended attributes.
int SetHostAttributes(int dirFd, const std::string& name, const struct stat& info, std::uint8_t attr);

// DOS packed date and time (date in the high word) of a host time in local
// time, 2-second resolution, held within 1980 to 2107.
std::uint32_t PackDosTime(std::time_t hostTime);
// The host time of a packed DOS date and time, read as local time.
std::time_t UnpackDosTime(std::uint32_t dosTime);

}  // namespace dos::detail
