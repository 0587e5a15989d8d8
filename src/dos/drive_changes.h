// Every change the layer makes on a drive passes here, before and after it
// is made: a preview makes it in its copies instead (preview_overlay.h), a
// real run journals it (run_journal.h).
#pragma once

#include "dos/dos_path.h"
#include "dos/host_root.h"
#include "dos/run_journal.h"

namespace dos::detail {

// Before a change to what a resolved path names. In a preview the target is
// resolved again, into the copy that takes the change. 0 or a DOS error.
int BeginChange(const DosPath& path, HostTarget& target);
// After it, whether it was made or failed; with what a file written anew
// holds, when that is known (run_journal.h).
void EndChange(const DosPath& path, const KnownBytes* written = nullptr);

}  // namespace dos::detail
