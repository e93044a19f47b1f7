#pragma once
// The scenario "Condición": consumers A and B and producer C on a buffer
// of one slot, a real lock and real conditions, stepped one line a key; a
// key wakes a sleeper without a notify, and three keys turn the fixes on
// and off. Its threads start each time it is entered and end when it is
// left, so that it always begins with an empty buffer.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "condition/step_condition.h"
#include "condition/step_condition_view.h"
#include "stepping/step_scenario.h"

namespace lumo {

class ConditionScenario final : public StepScenario {
 public:
  std::string name() const override { return "Condición"; }
  void enter() override;
  void leave() override;
  StepReply take(StepKey key) override;
  void show(StepBoards& boards, const std::string& answer) override;
  std::vector<StepGoal> goals() const override { return conditionGoals(); }
  std::optional<GoalReached> reached() override { return std::exchange(reached_, {}); }

 private:
  StepCondition& steps();
  StepReply move(ConditionMove m);
  StepReply toggle(StepKey key);

  std::unique_ptr<StepCondition> steps_;  // while it is the one shown
  std::optional<GoalReached> reached_;
};

}  // namespace lumo
