#pragma once
// A goal of a step scenario as a challenge ("Retos"): its id, under which
// the learner's best is kept; what wins, said plainly; and the fewest
// steps that reach it, from a breadth-first search over the scenario's
// plain model. And a goal the learner's steps just reached.

#include <string>

namespace lumo {

struct StepGoal {
  std::string id;    // "carrera.fila_alterada"
  std::string goal;  // "Consigue una fila alterada"
  std::string wins;  // what that is: "una fila con el registro entero de otra"
  int fewest = 0;
  bool operator==(const StepGoal&) const = default;
};

struct GoalReached {
  std::string id;
  int steps = 0;
  bool operator==(const GoalReached&) const = default;
};

}  // namespace lumo
