// Lines of every length through the ACAD.PGP and ACAD.LSP stages: each is
// decided by its first 255 characters and carried whole, a piece at a time,
// so that the new file holds the bytes it holds for a short line.
#include <gtest/gtest.h>

#include "acad_stage_run.h"
#include "support/line_lengths.h"

namespace {

const std::string kPair = DosLines({"MORVA!,C:\\MORVA\\MORVA /A,300000,,0",
                                    "MORVAX,C:\\MORVA\\MORVA /X,300000,,4"});

void EditPgp() { EditAcadPgpFiles(); }
void EditLsp() { EditAcadLspFiles(); }

// Keeps line when keep is true.
std::vector<std::string> Kept(std::initializer_list<std::pair<std::string, bool>> lines) {
  std::vector<std::string> kept;
  for (const auto& [line, keep] : lines)
    if (keep) kept.push_back(line);
  return kept;
}

TEST(LongLines, AcadPgpKeepsEachLineWholeOrLeavesItOut) {
  for (const std::size_t n : kLineLengths) {
    SCOPED_TRACE(n);
    const std::string plain(n, 'p'), command = "MORVA!," + std::string(n, 'x'),
                      late = std::string(n, ' ') + "MORVA!,X", blanks(n, ' '), last(n, 'e');
    InstallerTree tree;
    const std::string old = DosLines({plain, command, late, blanks}) + last;
    tree.Write("c/ACAD/ACAD.PGP", old);
    const InstallerRun run = RunAcadStage(tree, "<Enter><Enter>", {"C:\\ACAD"}, {}, EditPgp);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // A command name that the first 255 characters do not hold whole stays.
    const std::vector<std::string> kept =
        Kept({{plain, n > 0}, {command, false}, {late, n > 250}, {blanks, n > 0}, {last, n > 0}});
    EXPECT_TRUE(tree.Read("c/ACAD/ACAD.PGP") == DosLines(kept) + kPair);
    EXPECT_TRUE(tree.Read("c/ACAD/ACAD_PGP.OLD") == old);
  }
}

TEST(LongLines, AcadLspKeepsEachLineWholeOrRemovesIt) {
  const std::string routine = "(DEFUN C:ZW () (COMMAND \"ZOOM\" \"W\"))";
  for (const std::size_t n : kLineLengths) {
    SCOPED_TRACE(n);
    const std::string plain(n, 't'), comment = ";MORVA " + std::string(n, 'c'),
                      late = std::string(n, 'c') + ";MORVA";
    InstallerTree tree;
    tree.Write("c/MORVA/MORVA.LSP", DosLines({"(DEFUN C:CE () (ZNPLSP \"ZNPE40\"))"}));
    const std::string old = DosLines({
        plain, comment, late,
        // A routine whose parentheses balance only on its second long line.
        "(DEFUN C:CE ()" + std::string(n, '('), std::string(n + 1, ')'),
        routine,
        // A one-line routine with its head at the start and its body far on.
        "(DEFUN C:CC (" + std::string(n, ' ') + ") (PRINC))",
    });
    tree.Write("c/ACAD/ACAD.LSP", old);
    const InstallerRun run = RunAcadStage(tree, "<Enter><Enter><Enter>", {}, {"C:\\ACAD"}, EditLsp);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<std::string> kept = Kept({{plain, true}, {late, n > 249}, {routine, true}});
    const std::string block = DosLines({"", ";MORVA Version 4.03 Installation begins.",
                                        "(DEFUN C:CE () (ZNPLSP \"ZNPE40\"))",
                                        ";MORVA Version 4.03 Installation ends."});
    EXPECT_TRUE(tree.Read("c/ACAD/ACAD.LSP") == DosLines(kept) + block);
    EXPECT_TRUE(tree.Read("c/ACAD/ACAD_LSP.OLD") == old);
  }
}

}  // namespace
