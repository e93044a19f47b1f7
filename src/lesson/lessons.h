#pragma once
// The lessons this run of the program teaches, and what they bring put
// together: the menu's entries in their order, the locks and faults the
// monitor shows, the notice of the status bar, the trace's lock names and
// the step window's scenarios. The program's table (windows/lesson_table.h)
// or a test's own is set once, in the module initialisation, before any
// thread that reads it starts.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lesson/lesson.h"

namespace lumo {

void useLessons(std::vector<Lesson> lessons);
const std::vector<Lesson>& lessons();

// Every lesson's entries, those before the tools first.
std::vector<const LessonEntry*> lessonEntries(MenuPlace place);
// Starts what the lessons start with the frame, each on a thread of its own.
void startWithFrame(std::size_t stackBytes);
void startLessonWatches();
void stopLessonWatches();
// Every lesson's locks, in the table's order; a lock two lessons show (the
// deadlock lesson's writers wait for the race's QueueLock) is one line, as
// the first shows it, with the waiters both name.
std::vector<ShownLock> lessonLocks();
std::vector<ShownFault> lessonFaults(const ThreadNamer& nameOf);
// The first notice of a fault, and a count that grows with any of them.
FaultNotice lessonNotice();
// The name a lesson gives the lock its trace marks numbered lock.
std::string lessonLockName(std::uint32_t lock);
std::vector<std::unique_ptr<StepScenario>> lessonScenarios(StepRace& race);

// A lesson's challenges: the lesson's first entry names it; scenario is its
// scenario's place among lessonScenarios().
struct LessonChallenges {
  std::string lesson;
  std::size_t scenario = 0;
  std::vector<StepGoal> goals;
};
// Every lesson's with goals, in the table's order.
std::vector<LessonChallenges> lessonChallenges();

}  // namespace lumo
