// The DOS side of the hooks around every change on a drive
// (changes/drive_changes.h): the name a change is about, from its DOS path
// and the host entry it resolved to, and the DOS error of a change that
// cannot begin.
#pragma once

#include "changes/changed_name.h"
#include "dos/dos_path.h"
#include "host/root.h"

namespace dos::detail {

// The name a change of a resolved path is about.
changes::ChangedName ChangeOf(const DosPath& path, const host::Target& target);

// changes::BeginChange: 0, or the DOS error (a preview that cannot copy the
// directory has no room for the change; one that cannot find the name in
// its copy has no path to it).
int BeginDosChange(const changes::ChangedName& name, host::Target& target);

}  // namespace dos::detail
