#pragma once
// A goal of a step scenario as a challenge ("Retos"): its id, under which
// the learner's best is kept; what wins, said plainly; and the fewest
// steps that reach it, from a breadth-first search over the scenario's
// plain model. And a goal the learner's steps just reached.

#include <string>

namespace lumo {

struct StepGoal {
  std::string id;    // "<lección>.<meta>", unique across the lessons
  std::string goal;  // what to reach, said to the learner: "Consigue ..."
  std::string wins;  // what that is, said plainly
  int fewest = 0;
  bool operator==(const StepGoal&) const = default;
};

struct GoalReached {
  std::string id;
  int steps = 0;
  bool operator==(const GoalReached&) const = default;
};

}  // namespace lumo
