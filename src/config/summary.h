// The configuration summary on the screen, the completion text and the
// printed record of the configuration.
#pragma once

// Draws the summary with its first row at top (12 during the run, 3 on the
// final screen) in SummaryAttr and marks the line at MarkedRow.
void ShowSummary(int top);

// The completion message, the print question and the printed record.
void CompleteRun();
