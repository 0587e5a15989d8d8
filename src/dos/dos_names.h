// DOS file names: which characters a name may hold, the 8.3 cut that DOS
// applies to a longer name, the upper-casing of names, and the names that
// stand for devices.
#pragma once

#include <string>

namespace dos::detail {

// Upper-cases the letters a to z; every other byte stays (DOS keeps national
// characters of names as they are typed).
std::string UpperName(const std::string& name);

// A name component as DOS takes it from a path: the part before the first dot
// cut to 8 characters, the part after it cut to 3, upper-cased. Empty when
// DOS rejects the component (a forbidden character, a second dot, no name
// before the dot). With wildcards allowed, "?" and "*" are kept.
std::string CutToDosName(const std::string& component, bool allowWildcards = false);

// Whether a name component (8.3, upper case) names a character device: CON,
// PRN, AUX, NUL, CLOCK$, LPT1 to LPT3 or COM1 to COM4, with any extension.
// DOS finds the device in every directory, so such a name is never a file or
// a directory of a disk.
bool IsDeviceName(const std::string& name);

// Whether a host name is shown in DOS listings: it is already a valid 8.3
// name once upper-cased (no cut needed). "." and ".." are not names. Gives
// the name as DOS shows it.
bool IsDosName(const std::string& hostName, std::string& dosName);

}  // namespace dos::detail
