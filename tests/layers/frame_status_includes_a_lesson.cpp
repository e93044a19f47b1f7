// The frame's status model may not include a lesson: this must not build.
#include "deadlock/deadlock_watch.h"
