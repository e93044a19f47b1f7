// The shared state may not include the test windows: this must not build.
#include "windows/main_frame.h"
