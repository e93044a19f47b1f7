#pragma once
// lumo as the runtime runs it: module initialisation, the program main and
// module termination, teaching the lessons given (the program's own table,
// or a test's).

#include <vector>

#include "lesson/lesson.h"
#include "runtime/entry/program_run.h"
#include "windows/lesson_table.h"

namespace lumo {

rt::Program program(std::vector<Lesson> lessons = programLessons());

}  // namespace lumo
