/*
 * Defines the race's two goals, each with the fewest steps the unlocked model search finds. It
 * decides which goal a step reached from the damage before and after it. It also tracks which
 * goals the learner has seen met, to pick the goal text.
 */
#include "step_race/step_race_goal.h"

#include "runtime/basics/contract.h"
#include "step_race/race_model.h"

namespace lumo {
namespace {

constexpr const char* kOverwrittenGoal = "carrera.fila_alterada";
constexpr const char* kTornGoal = "carrera.fila_rota";

// The count comes from the unlocked model; the contract fails if that search finds no schedule.
int fewestSteps(RaceDamageGoal goal) {
  const std::optional<std::size_t> fewest = fewestStepCount(goal, false);
  rt::expects(fewest.has_value(), "writers without the lock can damage a row");
  return static_cast<int>(*fewest);
}

}  // namespace

const std::vector<StepGoal>& raceGoals() {
  // A function-local static is built once, on the first call, so the two breadth-first searches
  // run only then.
  static const std::vector<StepGoal> goals{
      {.id = kOverwrittenGoal,
       .goal = "Consigue una fila alterada",
       .wins = "una fila con el registro entero de otra",
       .fewest = fewestSteps(RaceDamageGoal::Overwritten)},
      {.id = kTornGoal,
       .goal = "Consigue una fila rota",
       .wins = "una fila con campos de registros distintos",
       .fewest = fewestSteps(RaceDamageGoal::Torn)},
  };
  return goals;
}

std::optional<GoalReached> raceGoalReached(const QueueDamage& before, const QueueDamage& after,
                                           int steps) {
  // A goal counts only on the step that takes its count from zero. If one step made both kinds
  // first, only the overwritten goal is reported.
  if (before.overwritten == 0 && after.overwritten > 0) return GoalReached{kOverwrittenGoal, steps};
  if (before.torn == 0 && after.torn > 0) return GoalReached{kTornGoal, steps};
  return std::nullopt;
}

void RaceGoal::saw(const QueueDamage& damage) {
  // Both flags only ever turn on; nothing here clears them.
  overwritten_ = overwritten_ || damage.overwritten > 0;
  torn_ = torn_ || damage.torn > 0;
}

std::string RaceGoal::text(bool locked) const {
  // With the lock, the text asks for an attempt whatever the flags hold.
  if (locked) return "Meta: Intenta dañar una fila con QueueLock";
  if (!overwritten_) return "Meta: Consigue una fila alterada";
  if (!torn_) return "Meta: Consigue una fila rota";
  return "Meta cumplida: fila alterada y fila rota. Prueba ahora Con QueueLock";
}

}  // namespace lumo
