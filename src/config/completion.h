// The completion message, the print question and the printed record of the
// configuration (the stage before the final screen).
#pragma once

void CompleteRun();
