// The world that configurations of the emulator are read in, and the rows
// that once set the programs' drives apart from the emulator's, with what
// DOSBox 0.74 makes of each (the differential test runs them through the
// emulator itself too).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "drives/drive_map.h"
#include "support/fat_image_writer.h"
#include "support/scratch_tree.h"

// The directories, files and images below the start directory, and HOME.
inline void MakeConfWorld(ScratchTree& tree) {
  // Creates each directory the rows mount. "d 2" holds a blank so the rows can test quoting, and
  // "afile" is a plain file so a mount of it can be refused as no directory.
  for (const char* dir : {"d1", "d 2", "ddir", "home/dos", "home/hd1", "out"}) tree.Dir(dir);
  tree.Write("afile", "not a directory");
  // The SUB entry ends in a backslash and carries attribute 0x10, the FAT directory bit, so the
  // default-geometry image holds one file and one subdirectory.
  tree.Write("disk.img", WriteFatImage({{"README.DOC", "read me\r\n"}, {"SUB\\", "", 0x10}}));
  // The emulator takes an image of 160 KB for a diskette too.
  tree.Write("small.img", WriteFatImage({{"SMALL.TXT", "small"}}, {320, 64, 1, 1, 0xFE}));
  // A boot sector without a FAT: the emulator refuses it.
  std::string noFat = WriteFatImage({});
  // Bytes 22 and 23 of a FAT boot sector hold its sectors-per-FAT count, so zeroing them leaves a
  // boot sector that claims no FAT.
  noFat[22] = noFat[23] = '\0';
  tree.Write("nofat.img", noFat);
  // Points HOME below the tree so that rows writing "~/dos" resolve to the same home/dos that
  // "home/dos//" names.
  tree.SetEnv("HOME", tree.Path("home").string());
}

// One expected drive of a row. The test checks the kind only when leftOut is false, and checks the
// host path in every case.
struct RowDrive {
  drives::DriveKind kind;
  // The test passes it through tree.Path and fs::canonical, so "home/dos" matches a drive mounted
  // as "~/dos/" or "home/dos//".
  std::string hostPath;  // below the tree
  // Expected true exactly when the read ConfDrive carries a non-empty leftOut message. An example
  // is H in the images row, an hdd image that the emulator holds.
  bool leftOut = false;  // held by the emulator, but no drive of the programs'
};

// One case of the differential table. The test requires the letters read to equal the keys of
// drives exactly, since their counts are compared too.
struct ConfRow {
  const char* what;
  // The test puts "[autoexec]" before these lines, so a row's own section headers, as in the
  // "sections" row, switch sections from there.
  std::vector<std::string> lines;  // of [autoexec]
  std::map<char, RowDrive> drives;
  // Each entry must occur as a substring of the refusal at the same index, and the counts must
  // match. The unmounting row's seven lines therefore refuse exactly two.
  std::vector<std::string> refused;  // what each refused line's message holds, in order
};

// Host paths in the rows are relative to the tree root, so MakeConfWorld must have run on the same
// tree before these rows are read.
inline std::vector<ConfRow> ConfRows() {
  using drives::DriveKind;
  return {
      {"a letter an image holds stays held",
       {"imgmount d disk.img -t floppy", "mount d ddir"},
       {{'D', {DriveKind::DisketteImage, "disk.img"}}},
       {"D: is mounted already"}},
      {"MOUNT.COM by its other names",
       {"z:\\mount.com c d1", "Z:\\MOUNT e d1", "MOUNT.COM f d1", "z:mount g d1", "\\mount h d1", "mount.exe i d1"},
       {{'C', {DriveKind::Fixed, "d1"}},
        {'E', {DriveKind::Fixed, "d1"}},
        {'F', {DriveKind::Fixed, "d1"}},
        {'G', {DriveKind::Fixed, "d1"}},
        {'H', {DriveKind::Fixed, "d1"}}},
       {}},
      {"redirections and pipes",
       {"mount c d1 > nul", "mount e d1 >nul", "mount f d1 >> nul", "mount g d1 < nul", "mount h d1 | more"},
       {{'C', {DriveKind::Fixed, "d1"}},
        {'E', {DriveKind::Fixed, "d1"}},
        {'F', {DriveKind::Fixed, "d1"}},
        {'G', {DriveKind::Fixed, "d1"}},
        {'H', {DriveKind::Fixed, "d1"}}},
       {}},
      {"types in upper case and tabs",
       {"mount c d1 -t CDROM", "mount e d1 -t DIR", "mount f d1 -T FLOPPY", "mount\tg\td1", "mount i d1\t-t floppy"},
       {},
       {"knows no drive type \"CDROM\"", "knows no drive type \"DIR\"", "knows no drive type \"FLOPPY\"",
        "(a tab separates no words for it)", "the directory"}},
      {"words, sizes and options the emulator passes over",
       {"mount d d1 # my drive", "mount a d1 -t floppy -size 512,2,80,2880", "mount e d1 -ro", "mount f d1 -t",
        "mount b d1 -label x -t floppy -size 512,1,720,720", "mount g \"d 2\"x", "mount h \"d 2"},
       {{'A', {DriveKind::Floppy1440, "d1"}},
        {'B', {DriveKind::Floppy360, "d1"}},
        {'D', {DriveKind::Fixed, "d1"}},
        {'E', {DriveKind::Fixed, "d1"}},
        {'F', {DriveKind::Fixed, "d1"}},
        {'G', {DriveKind::Fixed, "d 2"}},
        {'H', {DriveKind::Fixed, "d 2"}}},
       {}},
      {"options before the letter",
       {"mount -label x c d1", "mount -t floppy a d1", "mount -u", "mount c"},
       {{'A', {DriveKind::Floppy1440, "d1"}}},
       {"how to use MOUNT", "how to use MOUNT", "how to use MOUNT"}},
      {"sections",
       {"[mystuff]", "mount c d1", "[sdl]", "mount e d1", "[AutoExec]", "mount f d1"},
       {{'C', {DriveKind::Fixed, "d1"}}, {'F', {DriveKind::Fixed, "d1"}}},
       {}},
      {"a file is no directory", {"mount c afile"}, {}, {"is no directory"}},
      {"the home directory, with and without a trailing slash",
       {"@mount c ~/dos", "mount d ~/dos/", "mount e home/dos//"},
       {{'C', {DriveKind::Fixed, "home/dos"}}, {'D', {DriveKind::Fixed, "home/dos"}}, {'E', {DriveKind::Fixed, "home/dos"}}},
       {}},
      {"unmounting",
       {"mount c d1", "mount -u c", "mount -u c", "imgmount a disk.img -t floppy", "mount -U a:", "mount -u z",
        "mount e d1 -u"},
       {{'E', {DriveKind::Fixed, "d1"}}},
       {"\"c\" is no drive", "never unmounts its own drive Z:"}},
      {"CD-ROM letters follow one another, and a failed one keeps its letter",
       {"mount d d1 -t cdrom", "mount c d1", "mount c d1 -t cdrom", "mount b d1 -t cdrom", "mount -u c",
        "mount -u d", "mount e d1 -t cdrom"},
       {{'B', {DriveKind::CdRom, "d1"}}},
       {"C: is mounted already", "does not follow"}},
      {"images the emulator refuses or the programs cannot read",
       {"imgmount a nofat.img -t floppy", "imgmount b d1 -t floppy", "imgmount c missing.img -t floppy",
        "imgmount d disk.img", "imgmount e small.img -t floppy", "imgmount f disk.img -t floppy -fs none",
        "imgmount g disk.img -t cdrom", "imgmount h disk.img -t hdd -size 512,63,16,100"},
       {{'E', {DriveKind::DisketteImage, "small.img"}}, {'H', {DriveKind::Fixed, "disk.img", true}}},
       {"has no FAT", "is a directory", "neither a host file nor", "cannot tell the geometry",
        "wants a disk number", "is no CD image"}},
  };
}
