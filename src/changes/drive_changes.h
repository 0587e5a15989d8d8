// Every change the programs make on a drive passes here, before and after
// it is made: a preview makes it in its copies instead (preview_copies.h),
// a real run journals it (run_journal.h).
#pragma once

#include "changes/changed_name.h"
#include "changes/entry_state.h"
#include "host/root.h"

namespace changes {

// Before a change to what a resolved name holds: the directory that holds
// it (and where a link leads) is locked for the rest of the run
// (drives/drive_lock.h), which throws drives::DrivesInUse when another run
// holds it. In a preview the target is then resolved again, into the copy
// that takes the change.
ChangeStart BeginChange(const ChangedName& name, host::Target& target);
// After it, whether it was made or failed; with what a file written anew
// holds, when that is known (entry_state.h).
void EndChange(const ChangedName& name, const KnownBytes* written = nullptr);

}  // namespace changes
