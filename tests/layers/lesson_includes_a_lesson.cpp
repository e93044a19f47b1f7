// What a lesson is may not include a lesson: this must not build.
#include "deadlock/deadlock_lesson.h"
