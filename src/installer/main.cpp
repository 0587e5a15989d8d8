// The entry of morvain, the installation and configuration program.
#include "installer/main_flow.h"
#include "program/program.h"

int main(int, char** argv) { return RunProgram("morvain", argv[0], RunInstaller); }
