#pragma once
// The scenario "Interbloqueo": two real threads over QueueLock and TallyLock
// of their own, taken in opposite orders (or, with "Mismo orden", in one),
// up to a deadlock. Its threads start each time it is entered and end when
// it is left, so that it always begins with both locks free.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "deadlock/step_deadlock.h"
#include "stepping/step_scenario.h"

namespace lumo {

// Its one goal, a deadlock of the writers in opposite orders; the search
// for its fewest steps runs once.
const std::vector<StepGoal>& deadlockGoals();

class DeadlockScenario final : public StepScenario {
 public:
  std::string name() const override { return "Interbloqueo"; }
  void enter() override;
  void leave() override;
  StepReply take(StepKey key) override;
  std::vector<OwnKey> ownKeys() const override;
  StepReply takeOwn(std::size_t key) override;
  void show(StepBoards& boards, const std::string& answer) override;
  std::vector<StepGoal> goals() const override { return deadlockGoals(); }
  std::optional<GoalReached> reached() override { return std::exchange(reached_, {}); }

 private:
  StepDeadlock& steps();

  std::unique_ptr<StepDeadlock> steps_;  // while it is the one shown
  std::optional<GoalReached> reached_;
};

}  // namespace lumo
