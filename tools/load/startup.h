#pragma once
// Start-up time, from the moment the kernel started this process: lumo's to
// its first box, against a bare Qt widgets program (this tool run with
// --bare-box) that shows one message box. Both read the same clocks, whose
// process start is kept in hundredths of a second.

namespace load {

double msSinceProcessStart();
// Runs this tool again as the bare program; its time to the box, or a
// negative value when it could not be run.
double bareBoxStartupMs();
// This run is the bare program.
bool isBareBoxRun(int argc, char** argv);
// The bare program: shows one message box and prints its time to stdout.
int runBareBox(int argc, char** argv);

}  // namespace load
