// lumo's entry point: the platform's display runs the program.

#include "app/lumo_program.h"
#include "runtime/entry/display.h"

int main(int argc, char** argv) {
  return rt::runOnDisplay(argc, argv, lumo::program());
}
