// The thread monitor's figures may not include its window: this must not build.
#include "windows/thread_monitor_window.h"
