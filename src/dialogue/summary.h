// The configuration summary on the screen.
#pragma once

// Draws the summary with its first row at top (12 during the run, 3 on the
// final screen) in SummaryAttr and marks the line at MarkedRow.
void ShowSummary(int top);
