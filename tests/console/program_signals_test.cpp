// A signal that ends a run, sent for real to a child process in the middle of
// writing files: the files keep their old contents, no temporary file is
// left, and the process ends by the signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "dos/byte_file.h"
#include "dos/io_result.h"
#include "dos/text_file.h"
#include "program/program.h"
#include "support/program_run.h"

namespace {

// In a child: a headless run that starts to replace C:\MORVA.CFG (a text
// file) and C:\SUB\MORVA.DIC (a byte file) and makes the new C:\SUB\NEW.LSP,
// then tells the parent through the pipe and waits for the signal.
[[noreturn]] void RunUntilSignalled(const ScratchTree& tree, int ready) {
  // The run keeps a signal ignored that it was started with ignored, as a
  // job in the background of a shell without job control is: the child
  // starts as one in the foreground would, or the signal never ends it.
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) std::signal(signal, SIG_DFL);
  setenv("MORVA_SCREEN", "headless", 1);
  setenv("MORVA_KEYS", "", 1);
  setenv("MORVA_DRIVES", ("C=" + tree.Path("c").string()).c_str(), 1);
  for (const char* name : {"MORVA_KEYS_FILE", "MORVA_SCREEN_LOG", "MORVA_KEYS_RECORD"}) unsetenv(name);
  // In the test's own folder: the start directory becomes a drive, which
  // the run locks.
  if (chdir(tree.Root().c_str()) != 0) _exit(126);
  RunProgram("demo", "/usr/bin/demo", [ready] {
    dos::TextFile config, lisp;
    config.Assign("C:\\MORVA.CFG");
    config.Rewrite();
    config.WriteLn("/E78");
    config.Flush();
    lisp.Assign("C:\\SUB\\NEW.LSP");
    lisp.Rewrite();
    lisp.WriteLn("(PRINC)");
    lisp.Flush();
    dos::ByteFile dictionary;
    dictionary.Assign("C:\\SUB\\MORVA.DIC");
    dictionary.Rewrite();
    dictionary.BlockWrite("new", 3);
    const bool started = dos::IoResult() == 0;
    if (write(ready, started ? "+" : "-", 1) != 1) _exit(125);
    for (;;) pause();
  });
  _exit(124);
}

TEST(ProgramSignals, ASignalThatEndsARunTakesItsUnfinishedFilesWithIt) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    ScratchTree tree;
    tree.Write("c/MORVA.CFG", "/E72\r\n");
    tree.Write("c/SUB/MORVA.DIC", "old");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      RunUntilSignalled(tree, ready[1]);
    }
    close(ready[1]);
    char started = 0;
    const bool told = read(ready[0], &started, 1) == 1;
    close(ready[0]);
    kill(child, signal);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(told);
    EXPECT_EQ(started, '+');
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(FileNames(tree.Path("c")), (std::set<std::string>{"MORVA.CFG", "SUB"}));
    EXPECT_EQ(FileNames(tree.Path("c/SUB")), std::set<std::string>{"MORVA.DIC"});
    EXPECT_EQ(tree.Read("c/MORVA.CFG"), "/E72\r\n");
    EXPECT_EQ(tree.Read("c/SUB/MORVA.DIC"), "old");
  }
}

}  // namespace
