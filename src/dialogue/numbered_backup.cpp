// Numbered backups and the backup-and-rewrite step shared by the four files
// that the installer rewrites.
#include "dialogue/numbered_backup.h"

#include "common/numbered_name.h"
#include "common/paths.h"
#include "dialogue/dialogue.h"

// MORVA.LSP's numbered stem has nine characters before the dot; DOS keeps
// eight, so its backups are stored as MORVA_LS.000 and so on, and the file
// layer cuts the name the same way when it tests for one and when it renames.
// The LSP files share their step codes; MORVA.LSP is never created when it
// is missing, so its codes for a new file are those of ACAD.LSP.
const BackedUpFile kAcadPgpFile{"ACAD.PGP", "ACAD_PGP.OLD", "ACAD_PGP.",
                                {1, 2, 5, 6, 7, 8, 9, 19, 20}};
const BackedUpFile kAcadLspFile{"ACAD.LSP", "ACAD_LSP.OLD", "ACAD_LSP.",
                                {3, 4, 22, 23, 24, 25, 26, 38, 39}};
const BackedUpFile kMorvaLspFile{"MORVA.LSP", "MORVALSP.OLD", "MORVA_LSP.",
                                 {3, 4, 22, 23, 24, 25, 26, 38, 39}};
const BackedUpFile kMorvaCfgFile{"MORVA.CFG", "MORVA.CFO", "MORVA.",
                                 {98, 98, 98, 98, 98, 98, 98, 98, 98}};

void NumberOldBackup(const std::string& directory, const BackedUpFile& file) {
  const std::string prefix = WithBackslash(directory);
  const std::string backupPath = prefix + file.backupName;
  if (!FileExists(backupPath)) return;

  RenameText.Assign(backupPath);
  CheckIo(file.codes.numberPrepare);
  RenameText.Rename(prefix + FirstFreeNumberedName(directory, file.numberedStem));
  CheckIo(file.codes.numberRename);
}

void BackupAndReopen(const std::string& directory, const BackedUpFile& file) {
  const std::string prefix = WithBackslash(directory);
  const std::string filePath = prefix + file.fileName;
  const std::string backupPath = prefix + file.backupName;

  if (FileExists(filePath)) {
    RenameText.Assign(filePath);
    CheckIo(file.codes.prepare);
    // The file keeps its own name beside the backup's until the new contents
    // are complete, so that an abort while writing loses nothing.
    RenameText.KeepAsBackup(backupPath);
    CheckIo(file.codes.rename);
    InText.Assign(backupPath);
    InText.Reset();
    CheckIo(file.codes.openBackup);
    OutText.Assign(filePath);
    CheckIo(file.codes.prepareNew);
    OutText.Rewrite();
    CheckIo(file.codes.createNew);
  } else {
    OutText.Assign(filePath);
    CheckIo(file.codes.newFilePrepare);
    OutText.Rewrite();
    CheckIo(file.codes.newFileCreate);
  }
}
