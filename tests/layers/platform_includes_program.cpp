// The platform may not include the program: this must not build.
#include "app/lumo_program.h"
