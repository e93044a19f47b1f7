#include "windows/step_race_window.h"

#include <memory>

#include "lesson/lessons.h"
#include "step_race/step_race.h"
#include "step_window/step_window.h"

namespace lumo {

void CarreraPasoAPaso() {
  auto race = std::make_unique<StepRace>();
  auto boards = std::make_unique<StepBoards>(race->table());
  runStepWindow("CarreraPasoAPaso", false, lessonScenarios(*race), *boards);
}

}  // namespace lumo
