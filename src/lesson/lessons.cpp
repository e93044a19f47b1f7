/*
 * Holds the lesson table set by useLessons and puts together what the lessons supply. Each
 * function walks the table in order and skips lessons that leave that part out. Locks are merged
 * by name, notices are reduced to the first nonempty one plus a summed change count, and lock
 * names fall back to a numbered default. The watchers are stopped in the reverse of their start
 * order.
 */
#include "lesson/lessons.h"

#include <algorithm>

#include "runtime/basics/contract.h"

namespace lumo {
namespace {

// Read without a lock: it must be set before any reader thread starts.
std::vector<Lesson> table;

}  // namespace

void useLessons(std::vector<Lesson> lessons) {
  table = std::move(lessons);
  std::vector<ThreadStateKind> states;
  for (const Lesson& lesson : table)
    states.insert(states.end(), lesson.laneStates.begin(), lesson.laneStates.end());
  // The lane states of all the lessons are joined in table order and handed on as one list.
  useLessonStates(states);
}

const std::vector<Lesson>& lessons() {
  return table;
}

std::vector<const LessonEntry*> lessonEntries(MenuPlace place) {
  std::vector<const LessonEntry*> entries;
  for (const Lesson& lesson : table)
    if (lesson.place == place)
      for (const LessonEntry& entry : lesson.entries) entries.push_back(&entry);
  return entries;
}

void startWithFrame(std::size_t stackBytes) {
  for (const Lesson& lesson : table)
    if (lesson.withFrame) rt::start(lesson.withFrame, stackBytes);
}

void startLessonWatches() {
  for (const Lesson& lesson : table)
    if (lesson.startWatch) lesson.startWatch();
}

void stopLessonWatches() {
  // Stops the watchers last-started-first, in the reverse of startLessonWatches' order.
  for (auto lesson = table.rbegin(); lesson != table.rend(); ++lesson)
    if (lesson->stopWatch) lesson->stopWatch();
}

std::vector<ShownLock> lessonLocks() {
  std::vector<ShownLock> locks;
  for (const Lesson& lesson : table) {
    if (!lesson.locks) continue;
    // The vector returned by locks() is a temporary that lives through the loop, so moving each
    // lock out of it is allowed.
    for (ShownLock& lock : lesson.locks()) {
      // A lock already listed keeps the first lesson's holder, queue count and wait state; only
      // the waiters it lacks are added. For example, waiters {3} from one lesson and {3,5} from
      // another give {3,5}.
      const auto known = std::find_if(locks.begin(), locks.end(),
                                      [&lock](const ShownLock& k) { return k.name == lock.name; });
      if (known == locks.end()) {
        locks.push_back(std::move(lock));
        continue;
      }
      for (const std::uint32_t waiter : lock.waiters)
        if (std::find(known->waiters.begin(), known->waiters.end(), waiter) == known->waiters.end())
          known->waiters.push_back(waiter);
    }
  }
  return locks;
}

std::vector<ShownFault> lessonFaults(const ThreadNamer& nameOf) {
  std::vector<ShownFault> faults;
  for (const Lesson& lesson : table)
    if (lesson.faults)
      for (ShownFault& fault : lesson.faults(nameOf)) faults.push_back(std::move(fault));
  return faults;
}

FaultNotice lessonNotice() {
  FaultNotice all;
  for (const Lesson& lesson : table) {
    if (!lesson.notice) continue;
    const FaultNotice notice = lesson.notice();
    all.changes += notice.changes;
    // The first nonempty text wins. The changes are summed so that a change in any lesson raises
    // the total.
    if (all.zone.text.empty()) all.zone = notice.zone;
  }
  return all;
}

std::string lessonLockName(std::uint32_t lock) {
  for (const Lesson& lesson : table)
    if (lesson.lockName)
      if (std::string name = lesson.lockName(lock); !name.empty()) return name;
  // A lock that no lesson names, such as 7, is shown as "cerrojo 7".
  return "cerrojo " + std::to_string(lock);
}

std::vector<std::unique_ptr<StepScenario>> lessonScenarios(StepRace& race) {
  std::vector<std::unique_ptr<StepScenario>> scenarios;
  for (const Lesson& lesson : table)
    if (lesson.scenario) scenarios.push_back(lesson.scenario(race));
  return scenarios;
}

std::vector<LessonChallenges> lessonChallenges() {
  std::vector<LessonChallenges> challenges;
  // Counts every lesson that has a scenario, including those without goals, so the index matches
  // the position in lessonScenarios.
  std::size_t scenario = 0;
  for (const Lesson& lesson : table) {
    if (!lesson.scenario) continue;
    // front() below needs at least one entry; a lesson without one fails this check.
    rt::expects(!lesson.entries.empty(), "a lesson has a menu entry");
    if (lesson.goals)
      challenges.push_back(
          {.lesson = lesson.entries.front().text, .scenario = scenario, .goals = lesson.goals()});
    ++scenario;
  }
  return challenges;
}

}  // namespace lumo
