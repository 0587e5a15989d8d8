// The entry of morvacfg, the colour configuration program.
#include "colorcfg/color_configurator.h"
#include "colorcfg/color_answers.h"
#include "program/command_line.h"
#include "program/program.h"

namespace {

// The help text handed to AnswerCommandLine, kept in this file's unnamed namespace. It is built
// from adjacent literals joined into one constexpr array, each screen line ending in its own "\n",
// so no string is built at run time.
constexpr char kHelp[] =
    "usage: morvacfg [--preview[=FILE]] [--answers FILE [--strict]]\n"
    "                [--write-answers FILE]\n"
    "       morvacfg --undo | --drives | --help | --version\n"
    "Chooses the screen colours of the MORVA editor and stores them in its\n"
    "MORVA.CFG; the editor is found by its MORVA.EXE in the current directory,\n"
    "beside morvacfg, or on MORVA_PATH.\n"
    "\n"
    "  --preview[=FILE]   run as ever, but change nothing on any drive; then write\n"
    "                     what the run would change, as a patch, to FILE (or to\n"
    "                     standard output)\n"
    "  --answers FILE     the colours by the names on the screen from FILE, lines\n"
    "                     such as Editor normal text = blue; without a terminal\n"
    "                     nor key script, they are saved as answered\n"
    "  --strict           with --answers: a name that no colour has stops the run\n"
    "  --write-answers FILE\n"
    "                     write the eleven colours of this run to FILE, to be\n"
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
    "  MORVA_PATH         the DOS PATH searched for MORVA.EXE, e.g. C:\\DOS;C:\\MORVA\n"
    "  MORVA_TODAY        today's date as YYYY-MM-DD, which dates MORVA.CFG; as\n"
    "                     YYYY-MM-DDTHH:MM:SS the clock stands still at that time\n"
    "  MORVA_VIDEO_MODE   the video mode at start: 1, 2, 3 or 7\n"
    "  MORVA_SCREEN       headless (the final screen printed as text) or terminal\n"
    "  MORVA_ANSWERS      the answers file when --answers names none\n"
    "  MORVA_KEYS         a key script that replaces the keyboard, e.g. <Right><F10>\n"
    "  MORVA_KEYS_FILE    a file that holds the key script\n"
    "  MORVA_KEYS_RECORD  a file that records the keys typed, as a key script\n"
    "  MORVA_SCREEN_LOG   a file that gets the screen each time a key is awaited\n"
    "  MORVA_LOCK_WAIT    seconds to wait for another run's drives (unset: none)\n"
    "  MORVA_HOST_CALLS   portable: paths resolved one name at a time, new files\n"
    "                     written under hidden names (unset: the kernel's ways)\n"
    "  NO_COLOR           start a terminal in monochrome (video mode 7)\n"
    "  XDG_STATE_HOME     where the runs' journals are kept, in morva/journal\n"
    "                     (unset: ~/.local/state)\n"
    "\n"
    "See morvacfg(1) for the keys, the key-script notation, the exit codes and\n"
    "the files.\n";

}  // namespace

// Two stages, in order: the command line is answered first, and only a run that it leaves to go on
// reaches RunProgram. The value main returns is the process's exit code from whichever stage ended
// it.
int main(int argc, char** argv) {
  RunOptions options;
  // AnswerCommandLine fills options as it reads argv. When it yields a value, the command line was
  // answered without a run and that value is returned as the exit code. When it yields nothing,
  // the run goes on with options as filled.
  if (const auto answered = AnswerCommandLine("morvacfg", kHelp, argc, argv, options)) return *answered;
  // Set after the command line is answered, so only runs that reach RunProgram carry the colour
  // configurator's own check of answers.
  options.checkAnswer = CheckColorAnswer;
  // RunColorConfigurator is passed as the program's body together with the options, and whatever
  // RunProgram returns becomes the exit code.
  return RunProgram("morvacfg", argv[0], RunColorConfigurator, options);
}
