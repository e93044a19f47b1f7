#pragma once
// The race driven along a damaged row's story: the scenario "Carrera", set up
// as the account found the table, where "Siguiente" takes the replay's next
// step and the programs mark whose line that is. It is the window's only
// scenario.

#include <optional>
#include <string>

#include "race_account/replay_plan.h"
#include "race_account/replay_text.h"
#include "step_race/race_scenario.h"

namespace lumo {

class ReplayScenario final : public RaceScenario {
 public:
  // Sets race up to play plan; its writers stand for the threads named.
  ReplayScenario(StepRace& race, ReplayPlan plan, StandsFor standsFor);

  StepReply take(StepKey key) override;
  void show(StepBoards& boards, const std::string& answer) override;

 private:
  std::optional<ThreadLetter> markedTurn() const override;
  std::string stepReplay();

  const ReplayPlan plan_;
  const StandsFor standsFor_;
};

}  // namespace lumo
