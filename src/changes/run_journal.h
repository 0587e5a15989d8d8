// The journal of a run: before the programs first change a name on a drive,
// what the name held then (entry_state.h); after each change, what it
// holds. The journal lives outside every drive, one folder per run in the
// journals' folder (journal_folder.h), so that no drive holds it and the run
// can be taken back (journal_undo.h). Each program keeps its last kKeptRuns
// journals; older ones are removed when a run ends.
#pragma once

#include <cstddef>
#include <string>

#include "changes/changed_name.h"
#include "changes/entry_state.h"

namespace changes {

constexpr std::size_t kKeptRuns = 20;

// Journals this run's changes as a run of the named program, from now until
// EndJournal. The run's directory is made at the first change, so a run
// that changes nothing leaves no journal.
void StartJournal(const std::string& program);
// Marks the run's journal complete and removes the program's journals
// beyond the last kKeptRuns. Does nothing when no journal was started.
void EndJournal();

// Why the last journalled run cannot be taken back (no journal could be
// kept, or not all of it); empty when it can, or changed nothing.
const std::string& JournalProblem();

// Called around every change on a drive (drive_changes.h): before, to
// record what the name held when the run first touches it; after, to
// record what it holds now. Nothing happens while no journal is started.
void JournalBefore(const ChangedName& name);
// written: the bytes of the file the change has just written, when they
// were hashed on their way, so that they need not be read again.
void JournalAfter(const ChangedName& name, const KnownBytes* written = nullptr);

}  // namespace changes
