/*
 * Describes the race lesson for the table of lessons: one menu entry that starts the
 * critical-section launcher, placed before the tools, a monitor view of QueueLock, a step scenario
 * and the race goals.
 */
#include "race/race_lesson.h"

#include "race/critical_section_launcher.h"
#include "shared_state/queue_lock.h"
#include "step_race/race_scenario.h"
#include "step_race/step_race_goal.h"

namespace lumo {

Lesson raceLesson() {
  return {
      .entries = {{"Secciones Criticas", "?TEST", TestCriticalSection}},
      .place = MenuPlace::BeforeTools,
      .locks =
          [] {
            // The lambda reads holder and queued anew on each call, not once when the lesson is
            // built.
            return std::vector<ShownLock>{
                {.name = "QueueLock", .holder = QueueLock.holder(), .queued = QueueLock.queued()}};
          },
      .scenario = [](StepRace& race) -> std::unique_ptr<StepScenario> {
        return std::make_unique<RaceScenario>(race);
      },
      .goals = raceGoals,
  };
}

}  // namespace lumo
