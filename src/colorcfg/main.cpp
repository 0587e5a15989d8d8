// The entry of morvacfg, the colour configuration program.
#include "colorcfg/color_configurator.h"
#include "program/program.h"

int main(int, char** argv) { return RunProgram("morvacfg", argv[0], RunColorConfigurator); }
