// The installer's run state: one record for the run, put back to its start
// values when a run begins.
#include "dialogue/run_state.h"

RunStateRecord RunState;

void ResetRunState() { RunState = RunStateRecord{}; }
