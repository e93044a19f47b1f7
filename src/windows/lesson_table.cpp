/*
 * Lists the program's lessons; their order here is the order every caller of programLessons
 * receives.
 */
#include "windows/lesson_table.h"

#include "condition/condition_lesson.h"
#include "deadlock/deadlock_lesson.h"
#include "race/race_lesson.h"
#include "semaphore/semaphore_lesson.h"

namespace lumo {

std::vector<Lesson> programLessons() {
  return {raceLesson(), semaphoreLesson(), deadlockLesson(), conditionLesson()};
}

}  // namespace lumo
