/*
 * Opens the step window over every lesson's scenario, showing scenario 0 or the one given first;
 * the race and its boards are made on the heap for the run.
 */
#include "windows/step_race_window.h"

#include <memory>

#include "lesson/lessons.h"
#include "step_race/step_race.h"
#include "step_window/step_window.h"

namespace lumo {

void CarreraPasoAPaso() {
  CarreraPasoAPasoEn(0);
}

void CarreraPasoAPasoEn(std::size_t scenario) {
  auto race = std::make_unique<StepRace>();
  auto boards = std::make_unique<StepBoards>(race->table());
  runStepWindow("CarreraPasoAPaso", false, lessonScenarios(*race), *boards, scenario);
}

}  // namespace lumo
