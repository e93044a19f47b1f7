/*
 * Starts a step window that replays one ReplayPlan, using a fresh StepRace, boards over its table,
 * and a single ReplayScenario that tells whom each writer stands for.
 */
#include "race/replay_window.h"

#include <memory>

#include "race_account/replay_scenario.h"
#include "step_race/step_race.h"
#include "step_window/step_window.h"

namespace lumo {

void RepeticionPasoAPaso(ReplayPlan plan, StandsFor standsFor) {
  auto race = std::make_unique<StepRace>();
  // The scenario and the boards are handed *race and *boards; both stay alive until runStepWindow
  // returns.
  auto boards = std::make_unique<StepBoards>(race->table());
  Scenarios scenarios;
  scenarios.push_back(
      std::make_unique<ReplayScenario>(*race, std::move(plan), std::move(standsFor)));
  runStepWindow("RepeticionPasoAPaso", true, std::move(scenarios), *boards);
}

}  // namespace lumo
