#include "race/race_lesson.h"

#include "race/critical_section_launcher.h"
#include "step_race/race_scenario.h"

namespace lumo {

Lesson raceLesson() {
  return {
      .entries = {{"Secciones Criticas", "?TEST", TestCriticalSection}},
      .place = MenuPlace::BeforeTools,
      .scenario = [](StepRace& race) -> std::unique_ptr<StepScenario> {
        return std::make_unique<RaceScenario>(race);
      },
  };
}

}  // namespace lumo
