#pragma once
// The goal the step-by-step race window sets the learner: first an
// overwritten row, then a torn one; with the lock on, to damage a row at
// all (which no order of steps does). A goal once reached stays reached in
// the goal's line; as a challenge, it is reached anew after an undo.

#include <optional>
#include <string>
#include <vector>

#include "shared_state/row_state.h"
#include "stepping/step_goal.h"

namespace lumo {

// The race's goals as challenges, an overwritten row and a torn one, with
// their fewest steps (race_model.h).
const std::vector<StepGoal>& raceGoals();
// The goal the damage after a step reached that the damage before it had
// not, if any (an overwritten row first); steps: the steps taken.
std::optional<GoalReached> raceGoalReached(const QueueDamage& before, const QueueDamage& after,
                                           int steps);

class RaceGoal {
 public:
  // The damage now in the race's table.
  void saw(const QueueDamage& damage);
  // "Meta: ..." for the goal still open.
  std::string text(bool locked) const;

 private:
  bool overwritten_ = false;
  bool torn_ = false;
};

}  // namespace lumo
