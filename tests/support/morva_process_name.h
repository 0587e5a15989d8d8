// A test that holds locks in its own process plays a MORVA run: while a
// NamedAsMorvaProgram lives, the process bears a MORVA program's name, so
// that a program that meets one of its locks takes it for another run's, as
// it would a real program's, and not for a foreign process's.
#pragma once

#include <sys/prctl.h>

#include <cstring>

class NamedAsMorvaProgram {
 public:
  NamedAsMorvaProgram() {
    prctl(PR_GET_NAME, saved_);
    prctl(PR_SET_NAME, "morvain");
  }
  ~NamedAsMorvaProgram() { prctl(PR_SET_NAME, saved_); }
  NamedAsMorvaProgram(const NamedAsMorvaProgram&) = delete;
  NamedAsMorvaProgram& operator=(const NamedAsMorvaProgram&) = delete;

 private:
  char saved_[17] = {};
};
