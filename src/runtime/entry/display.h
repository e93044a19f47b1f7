#pragma once
// The process's entry into the platform: reads the command line, makes the
// process's first thread the display thread and runs the program on threads
// of its own until everything it started has ended. The window-system
// backend the executable links defines it (the shipped lumo: Qt).

#include "runtime/entry/program_run.h"

namespace rt {

// Returns the process's exit code.
int runOnDisplay(int argc, char** argv, Program program);

}  // namespace rt
