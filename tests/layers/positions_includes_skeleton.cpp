// The position file may not include the window skeleton: this must not build.
#include "window_skeleton/procedure_window.h"
