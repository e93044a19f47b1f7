#pragma once
// The table of the lessons lumo teaches, in the order the "Test" menu and
// the step window list them. A new lesson is one folder of its own and one
// line here.

#include <vector>

#include "lesson/lesson.h"

namespace lumo {

std::vector<Lesson> programLessons();

}  // namespace lumo
