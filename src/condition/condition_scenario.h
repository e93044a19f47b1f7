#pragma once
// The scenario "Condición": consumers A and B and producer C on a buffer
// of one slot, a real lock and real conditions, stepped one line a key; of
// its own keys, one wakes a sleeper without a notify, and three turn the
// fixes on and off. Its threads start each time it is entered and end when it is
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
  // "While", "Una sola condición", "notify_all" and "Despertar espurio".
  std::vector<OwnKey> ownKeys() const override;
  StepReply takeOwn(std::size_t key) override;
  void show(StepBoards& boards, const std::string& answer) override;
  std::vector<StepGoal> goals() const override { return conditionGoals(); }
  std::optional<GoalReached> reached() override { return std::exchange(reached_, {}); }

 private:
  StepCondition& steps();
  StepReply move(ConditionMove m);
  StepReply toggle(ConditionFix fix);

  std::unique_ptr<StepCondition> steps_;  // while it is the one shown
  std::optional<GoalReached> reached_;
};

}  // namespace lumo
