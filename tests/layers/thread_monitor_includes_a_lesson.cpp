// The thread monitor's figures may not include a lesson: this must not build.
#include "deadlock/lesson_locks.h"
