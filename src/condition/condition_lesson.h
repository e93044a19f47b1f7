#pragma once
// The producer-consumer lesson as the program's table of lessons lists it:
// its "Test" menu entry, the lock and conditions the monitor shows with
// who sleeps on them while its threads run, the faults its threads commit,
// named in the monitor and the frame's status bar, and its scenario for the
// step window with its goals.

#include "lesson/lesson.h"

namespace lumo {

Lesson conditionLesson();

}  // namespace lumo
