#pragma once
// The scenario "Carrera": two real writers over the race's table of four
// rows, their draws chosen by the row keys, with or without QueueLock; its
// goal is an overwritten row, then a torn one. The race outlives the
// scenario, so that leaving it and coming back finds it as it was left.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "step_race/step_race.h"
#include "step_race/step_race_goal.h"
#include "stepping/step_scenario.h"

namespace lumo {

class RaceScenario : public StepScenario {
 public:
  explicit RaceScenario(StepRace& race) : race_(race) {}

  std::string name() const override { return "Carrera"; }
  StepReply take(StepKey key) override;
  void show(StepBoards& boards, const std::string& answer) override;
  std::vector<StepGoal> goals() const override { return raceGoals(); }
  std::optional<GoalReached> reached() override { return std::exchange(reached_, {}); }

 protected:
  StepRace& race() { return race_; }
  const StepRace& race() const { return race_; }
  // The writer whose next line the programs mark as the one to play next.
  virtual std::optional<ThreadLetter> markedTurn() const { return std::nullopt; }

 private:
  // A writer's step, and the goal it reached.
  StepReply step(ThreadLetter writer);

  StepRace& race_;
  RaceGoal goal_;
  std::optional<GoalReached> reached_;
};

}  // namespace lumo
