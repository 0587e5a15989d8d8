// The drive search: every drive from C to Z that is a hard disk, or that the
// user agreed to, walked depth first for ACAD.LSP, ACAD.PGP and MORVA.LSP,
// with the directory being entered shown on row 4.
#include "acad/drive_search.h"

#include <new>

#include "acad/acad_dirs.h"
#include "acad/identity_set.h"
#include "acad/parallel_walk.h"
#include "common/disk.h"
#include "common/paths.h"
#include "common/text.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "dialogue/dialogue.h"
#include "dialogue/run_state.h"
#include "dos/directory_reader.h"
#include "dos/directory_search.h"
#include "dos/drive_services.h"
#include "dos/io_result.h"

const Question kSearchDrivesQuestion = YesNoQuestion("search-drives");

namespace {

constexpr char kSearchingHardDrives[] =
    " Searching hard drives for ACAD.LSP and ACAD.PGP files. Please wait...";
constexpr char kSearchingOtherDrives[] =
    " Searching other drives for ACAD.LSP and ACAD.PGP files. Please wait...";

constexpr int kProgressRow = 4;
constexpr int kProgressColumn = 2;
constexpr int kProgressWidth = 79;
constexpr int kQuestionRow = 6;

// Classes 0 to 4 are diskettes, never searched; 5 and 6 are hard disks,
// searched without asking; every other class is searched only after the
// user agreed.
constexpr DriveClass kLastDisketteClass = 4;
constexpr DriveClass kLastHardDiskClass = 6;

// Every entry, whatever its attributes: read-only, hidden, system, volume
// label, directory and archive.
constexpr std::uint8_t kEveryEntry = dos::kAnyFile;

// What the walk of one drive has met, by the host's identity: on the host a
// drive need not be a tree (links inside it may lead to one directory from
// several places, or round in a circle), but its walk treats it as one. A
// directory is entered once and a file is listed once, under the first name
// the walk meets, so the walk's work is bounded by the real directories.
struct DriveWalk {
  IdentitySet directories;
  IdentitySet acadLsp;
  IdentitySet acadPgp;
};
DriveWalk walk;

// Whether each drive is walked by SearchDirectory alone (SetPlainDriveWalk).
bool plainWalk = false;

// Whether an entry is met for the first time. One whose identity cannot be
// read (it has gone) counts as new, as DOS would have it.
bool FirstMeeting(const dos::SearchRec& rec, IdentitySet& met) {
  dos::EntryIdentity identity;
  return !rec.Identity(identity) || met.Insert(identity);
}

// Records the directory of a file found ("C:\ACAD\" and "ACAD.LSP") as
// one more hit. A hit for which no memory is left is skipped and not
// counted.
void RecordHit(const std::string& here, const std::string& name, AcadDirList& list, std::int16_t& count) {
  try {
    list.push_back(DirectoryPart(here + name));
    ++count;
  } catch (const std::bad_alloc&) {
  }
}

// Records the directory of each entry that matches a name in a directory
// ("C:\ACAD\") as one more hit.
void RecordHits(const std::string& here, const char* name, AcadDirList& list, std::int16_t& count,
                IdentitySet& met) {
  dos::SearchRec rec;
  for (int result = dos::FindFirst(here + name, kEveryEntry, rec); result == 0;
       result = dos::FindNext(rec)) {
    if (FirstMeeting(rec, met)) RecordHit(here, rec.Name, list, count);
  }
}

// Only a directory whose attribute is the directory bit alone is entered: a
// hidden, system, read-only or archived one is passed over. The attributes
// of plain files are never needed, so they are never asked for.
bool IsSearchedDirectory(const dos::SearchRec& rec) {
  return rec.IsDirectory() && rec.Attr() == dos::kDirectory && rec.Name != "." && rec.Name != "..";
}

// A key typed during the walk: Ctrl-C ends the installer, any other key is
// dropped.
void CheckForBreak() {
  if (!crt::KeyPressed()) return;
  char character;
  ReadKeyCode(character);
}

// Shows the directory being entered ("C:\ACAD\") on the progress row.
void ShowEntered(const std::string& dir) {
  crt::WriteCharsAt(kProgressRow, kProgressColumn, PadRight(dir, kProgressWidth));
}

// The walk of a drive on several threads tells the program's thread what it
// meets, in the order of the walk on one thread; it is recorded here as
// SearchDirectory records it.
class SearchJoiner : public WalkJoiner {
 public:
  explicit SearchJoiner(char letter) : letter_(letter) {}

  bool Enter(const std::string& dir, bool identityKnown, const dos::EntryIdentity& identity) override {
    if (identityKnown && !walk.directories.Insert(identity)) return false;
    CheckForBreak();
    ShowEntered(dir);
    return true;
  }

  void Hits(const std::string& here, const DirectoryHits& hits) override {
    if (hits.acadLsp && (!hits.acadLspKnown || walk.acadLsp.Insert(hits.acadLspIdentity)))
      RecordHit(here, "ACAD.LSP", AcadDirs.AcadLspDirs, AcadDirs.AcadLspCount);
    if (hits.acadPgp && (!hits.acadPgpKnown || walk.acadPgp.Insert(hits.acadPgpIdentity)))
      RecordHit(here, "ACAD.PGP", AcadDirs.AcadPgpDirs, AcadDirs.AcadPgpCount);
    if (hits.morvaLsp && RunState.InstallDir.empty()) RunState.InstallDir = DirectoryPart(here + "MORVA.EXE");
  }

  // A link is looked at and walked as SearchDirectory would, at its place.
  void Link(const std::string& here, const std::string& name) override {
    dos::SearchRec rec;
    if (dos::FindFirst(here + name, kEveryEntry, rec) != 0) return;
    if (!IsSearchedDirectory(rec) || !FirstMeeting(rec, walk.directories)) return;
    CheckForBreak();
    ShowEntered(here + rec.Name + "\\");
    SearchDirectory(letter_, here.substr(2) + rec.Name + "\\");
  }

  void Poll() override { CheckForBreak(); }

 private:
  char letter_;
};

}  // namespace

void SearchDirectory(char letter, const std::string& dir) {
  const std::string here = std::string(1, letter) + ":" + dir;
  RecordHits(here, "ACAD.LSP", AcadDirs.AcadLspDirs, AcadDirs.AcadLspCount, walk.acadLsp);
  RecordHits(here, "ACAD.PGP", AcadDirs.AcadPgpDirs, AcadDirs.AcadPgpCount, walk.acadPgp);
  if (RunState.InstallDir.empty()) {
    dos::SearchRec rec;
    for (int result = dos::FindFirst(here + "MORVA.LSP", kEveryEntry, rec); result == 0;
         result = dos::FindNext(rec)) {
      RunState.InstallDir = DirectoryPart(here + "MORVA.EXE");
    }
  }
  dos::SearchRec rec;
  for (int result = dos::FindFirst(here + "*.*", kEveryEntry, rec); result == 0;
       result = dos::FindNext(rec)) {
    if (!IsSearchedDirectory(rec) || !FirstMeeting(rec, walk.directories)) continue;
    CheckForBreak();
    ShowEntered(here + rec.Name + "\\");
    SearchDirectory(letter, dir + rec.Name + "\\");
  }
}

void SearchDrive(char letter) {
  walk = DriveWalk{};
  SelectDriveLetter(letter);
  if (CurrentDriveLetter() != letter) return;
  if (plainWalk) {
    SearchDirectory(letter, "\\");
    return;
  }
  // The ordered walk reads each directory once, with fewer questions to the
  // host than the four searches of SearchDirectory, and where the process
  // may use more than one CPU it walks on as many threads; its result and
  // order are those of SearchDirectory.
  SearchJoiner joiner(letter);
  WalkDriveInParallel(letter, dos::SearchThreads(), joiner);
}

void SetPlainDriveWalk(bool plain) { plainWalk = plain; }

void SearchAcadFiles() {
  ClearBody(0);
  crt::WriteLn(kSearchingHardDrives);

  bool OtherDrivesAccepted = false;
  RunState.InstallDir.clear();
  ResetAcadDirs();
  const char rememberedDrive = CurrentDriveLetter();
  std::string rememberedDir;
  dos::GetCurrentDirectory(0, rememberedDir);
  crt::HideCursor();

  auto restore = [&] {
    SelectDriveLetter(rememberedDrive);
    dos::ChangeDirectory(rememberedDir);
    dos::IoResult();
  };

  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    if (!DriveIsValid(letter)) continue;
    char answeredFor;
    const DriveClass driveClass = ClassifyDrive(letter, answeredFor);
    if (driveClass <= kLastDisketteClass) continue;
    if (driveClass <= kLastHardDiskClass || OtherDrivesAccepted) {
      SearchDrive(letter);
      continue;
    }
    crt::NormalCursor();
    const std::string question =
        std::string("Do you want to search drives ") + letter + " and up? [y/N]";
    if (AskChoice(kSearchDrivesQuestion, question, kQuestionRow, 'N') != 'Y') {
      // Declined: what the drives before this one gave is kept.
      restore();
      return;
    }
    ClearBody(0);
    crt::WriteLn(kSearchingOtherDrives);
    OtherDrivesAccepted = true;
    crt::HideCursor();
    SearchDrive(letter);
  }
  restore();
  crt::NormalCursor();
}
