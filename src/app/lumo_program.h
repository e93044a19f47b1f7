#pragma once
// lumo as the runtime runs it: module initialisation, the program main and
// module termination.

#include "runtime/entry/program_run.h"

namespace lumo {

rt::Program program();

}  // namespace lumo
