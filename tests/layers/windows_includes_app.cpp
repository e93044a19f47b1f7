// The test windows may not include the program main: this must not build.
#include "app/program_main.h"
