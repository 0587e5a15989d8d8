// Runs the ACAD.PGP or ACAD.LSP stage in-process on a scratch drive tree, as
// after a drive search that found the given directories, with C:\MORVA as
// the editor's directory.
#pragma once

#include <functional>
#include <string>

#include "acad/acad_dirs.h"
#include "acad/acad_lsp.h"
#include "acad/acad_pgp.h"
#include "dialogue/editor_settings.h"
#include "dialogue/summary.h"
#include "support/installer_run.h"

// The lists as the search leaves them: each found directory counted once.
inline void SetFoundDirectories(const AcadDirList& pgpDirs, const AcadDirList& lspDirs) {
  ResetAcadDirs();
  AcadDirs.AcadPgpDirs = pgpDirs;
  AcadDirs.AcadPgpCount = static_cast<std::int16_t>(pgpDirs.size());
  AcadDirs.AcadLspDirs = lspDirs;
  AcadDirs.AcadLspCount = static_cast<std::int16_t>(lspDirs.size());
}

// Runs a stage after prepare (which may change the settings or the run
// state) with the given key script.
inline InstallerRun RunAcadStage(InstallerTree& tree, const std::string& keys,
                                 const AcadDirList& pgpDirs, const AcadDirList& lspDirs,
                                 const std::function<void()>& stage,
                                 const std::function<void()>& prepare = [] {}) {
  return RunInInstaller(tree, keys, [&] {
    SetFoundDirectories(pgpDirs, lspDirs);
    // The questionnaire leaves the right column of the summary marked.
    RunState.MarkedColumn = 32;
    prepare();
    stage();
  });
}

// The summary's value of the ACAD.PGP (row 21) or ACAD.LSP (row 22) entry,
// as the next ClearBody shows it.
inline std::string SummaryValue(int row) {
  ShowSummary(12);
  return crt::ReadChars(12, row, 48);
}
