#pragma once
// The goal the step-by-step race window sets the learner: first an
// overwritten row, then a torn one; with the lock on, to damage a row at
// all (which no order of steps does). A goal once reached stays reached.

#include <string>

#include "shared_state/row_state.h"

namespace lumo {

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
