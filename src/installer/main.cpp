// The entry of morvain, the installation and configuration program.
#include "installer/main_flow.h"
#include "installer/installer_questions.h"
#include "program/command_line.h"
#include "program/program.h"

namespace {

// The usage text handed to AnswerCommandLine. It gives two command forms: a run with optional
// preview, answers and written answers, or one of the single actions undo, drives, help and
// version. It then describes each option and the environment variables that set the drives, date,
// BIOS, printer ports, screen, keys, locking, host calls, search threads and journal place.
// MORVA_DRIVES pairs a drive letter with a host directory and an optional kind after a comma,
// separated by ";". MORVA_TODAY takes either a date alone or a date and time, and the latter
// freezes the clock so repeated runs write identical files.
constexpr char kHelp[] =
    "usage: morvain [--preview[=FILE]] [--answers FILE [--strict]]\n"
    "               [--write-answers FILE]\n"
    "       morvain --undo | --drives | --help | --version\n"
    "Installs or configures the MORVA editor on the drives of a DOS emulator; start\n"
    "it in the directory that holds the distribution files.\n"
    "\n"
    "  --preview[=FILE]   run as ever, but change nothing on any drive; then write\n"
    "                     what the run would change, as a patch, to FILE (or to\n"
    "                     standard output)\n"
    "  --answers FILE     answer the questions by name from FILE, lines such as\n"
    "                     directory = C:\\MORVA; the keys answer what it leaves\n"
    "                     out, or with no terminal nor key script the defaults\n"
    "  --strict           with --answers: a name that no question has, or an\n"
    "                     ACAD.PGP or ACAD.LSP the search did not find, stops\n"
    "                     the run before anything is written\n"
    "  --write-answers FILE\n"
    "                     write the answers this run settled on to FILE, to be\n"
    "                     given back with --answers\n"
    "  --undo             take back this program's last run on these drives, from\n"
    "                     its journal; again, the run before it\n"
    "  --drives           print the drives the program would use, and exit\n"
    "\n"
    "Environment:\n"
    "  MORVA_DRIVES       the DOS drives, e.g. C=/home/me/dos/c;A=/srv/a,floppy1440\n"
    "                     or C=/home/me/cd,cdrom (unset: from MORVA_DOSBOX_CONF)\n"
    "  MORVA_DOSBOX_CONF  DOSBox configuration files, separated by ;, whose\n"
    "                     [autoexec] mount lines give the drives when MORVA_DRIVES\n"
    "                     is unset (both unset: drive C: is the start directory)\n"
    "  MORVA_TODAY        today's date as YYYY-MM-DD, which also dates the files\n"
    "                     written; as YYYY-MM-DDTHH:MM:SS the clock stands still\n"
    "                     at that time, so that runs write identical files\n"
    "  MORVA_BIOS         the BIOS bytes as model,submodel,mm/dd/yy: FC,00,06/10/85\n"
    "  MORVA_PRN, MORVA_LPT1, MORVA_LPT2, MORVA_COM1 to MORVA_COM4\n"
    "                     where a printed record goes (unset: LPT1.PRN and so on\n"
    "                     in the start directory)\n"
    "  MORVA_VIDEO_MODE   the video mode at start: 1, 2, 3 or 7\n"
    "  MORVA_SCREEN       headless (the final screen printed as text) or terminal\n"
    "  MORVA_ANSWERS      the answers file when --answers names none\n"
    "  MORVA_KEYS         a key script that replaces the keyboard, e.g. C<Enter>\n"
    "  MORVA_KEYS_FILE    a file that holds the key script\n"
    "  MORVA_KEYS_RECORD  a file that records the keys typed, as a key script\n"
    "  MORVA_SCREEN_LOG   a file that gets the screen each time a key is awaited\n"
    "  MORVA_LOCK_WAIT    seconds to wait for another run's drives (unset: none)\n"
    "  MORVA_HOST_CALLS   portable: paths resolved one name at a time, new files\n"
    "                     written under hidden names (unset: the kernel's ways)\n"
    "  MORVA_SEARCH_THREADS  threads that walk a drive in the search, 1 to 4\n"
    "                     (unset: one for each CPU the program may use, at most 4)\n"
    "  NO_COLOR           start a terminal in monochrome (video mode 7)\n"
    "  XDG_STATE_HOME     where the runs' journals are kept, in morva/journal\n"
    "                     (unset: ~/.local/state)\n"
    "\n"
    "See morvain(1) for the key-script notation, the exit codes and the files.\n";

}  // namespace

int main(int argc, char** argv) {
  RunOptions options;
  // A held value means the command line was handled in full there, and main exits with that status
  // without running. An empty result means options were filled and the run goes on.
  if (const auto answered = AnswerCommandLine("morvain", kHelp, argc, argv, options)) return *answered;
  // Set after parsing, so each line of an answers file is checked against the installer's
  // questions before the run starts.
  options.checkAnswer = CheckInstallerAnswer;
  // The program's name, its invoked path and the installer's body are handed to the shared runner,
  // which gives the exit status.
  return RunProgram("morvain", argv[0], RunInstaller, options);
}
