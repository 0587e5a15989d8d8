// The backups of the four files the installer rewrites (ACAD.PGP, ACAD.LSP,
// MORVA.LSP, MORVA.CFG): an earlier backup moved aside to the first free
// numbered name, and the current file kept under its backup name while its
// new contents are written.
#pragma once

#include <string>

// The step codes that CheckIo reports when a step of a file's backup fails.
struct BackupStepCodes {
  // NumberOldBackup.
  int numberPrepare;
  int numberRename;
  // BackupAndReopen when the file exists.
  int prepare;
  int rename;
  int openBackup;
  int prepareNew;
  int createNew;
  // BackupAndReopen when the file does not exist.
  int newFilePrepare;
  int newFileCreate;
};

// One rewritten file: its name, its fixed backup name, the stem of its
// numbered backups (the stem plus three digits) and its step codes.
struct BackedUpFile {
  const char* fileName;
  const char* backupName;
  const char* numberedStem;
  BackupStepCodes codes;
};

extern const BackedUpFile kAcadPgpFile;   // ACAD.PGP, ACAD_PGP.OLD, ACAD_PGP.000
extern const BackedUpFile kAcadLspFile;   // ACAD.LSP, ACAD_LSP.OLD, ACAD_LSP.000
extern const BackedUpFile kMorvaLspFile;  // MORVA.LSP, MORVALSP.OLD, MORVA_LS.000
extern const BackedUpFile kMorvaCfgFile;  // MORVA.CFG, MORVA.CFO, MORVA.000

// When the directory holds the file's backup, renames the backup (through
// RenameText) to the first free numbered name from 000 on; 998 is taken
// when 000 to 997 all exist, and if 998 exists too the rename fails and the
// installer stops with the rename code.
void NumberOldBackup(const std::string& directory, const BackedUpFile& file);

// When the directory holds the file: gives it its backup name while it keeps
// its own, opens the backup as InText and creates the file anew as OutText
// (the new contents take the file's name only when OutText is closed).
// Otherwise only creates the file as OutText. Call NumberOldBackup first.
void BackupAndReopen(const std::string& directory, const BackedUpFile& file);
