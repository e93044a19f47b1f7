// The frame's status model may not include the windows that show it: this must not build.
#include "windows/main_frame.h"
