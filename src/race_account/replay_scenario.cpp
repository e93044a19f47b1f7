/*
 * Drives the step race along a replay plan. The constructor gives the race the plan's starting
 * table, "Siguiente" takes the plan's next step, and both the marked writer and the replay list
 * are worked out again from the race's taken steps on each call, so no replay progress is kept in
 * this class.
 */
#include "race_account/replay_scenario.h"

#include <utility>

#include "step_race/step_race_view.h"

namespace lumo {

ReplayScenario::ReplayScenario(StepRace& race, ReplayPlan plan, StandsFor standsFor)
    : RaceScenario(race), plan_(std::move(plan)), standsFor_(std::move(standsFor)) {
  race.setStart(plan_.start);
}

StepReply ReplayScenario::take(StepKey key) {
  if (key == StepKey::Next) return {stepReplay()};
  if (key == StepKey::Scenario) return {"La repetición es del escenario Carrera"};
  return RaceScenario::take(key);
}

std::string ReplayScenario::stepReplay() {
  // The turn is read before the step is taken, so the answer names the writer that moved. If
  // either is empty, the replay is over or the steps have left it.
  const std::optional<ThreadLetter> turn = replayTurn(plan_, race());
  const std::optional<StepRace::Answer> answer = lumo::stepReplay(plan_, race());
  if (!turn || !answer) return "La repetición no tiene más pasos";
  return answerText(*turn, *answer);
}

void ReplayScenario::show(StepBoards& boards, const std::string& answer) {
  RaceScenario::show(boards, answer);
  boards.replay.show(replayLines(plan_, standsFor_, race()));
}

std::optional<ThreadLetter> ReplayScenario::markedTurn() const {
  return replayTurn(plan_, race());
}

}  // namespace lumo
