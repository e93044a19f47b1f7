#include "step_race/step_race_goal.h"

namespace lumo {

void RaceGoal::saw(const QueueDamage& damage) {
  overwritten_ = overwritten_ || damage.overwritten > 0;
  torn_ = torn_ || damage.torn > 0;
}

std::string RaceGoal::text(bool locked) const {
  if (locked) return "Meta: Intenta dañar una fila con QueueLock";
  if (!overwritten_) return "Meta: Consigue una fila alterada";
  if (!torn_) return "Meta: Consigue una fila rota";
  return "Meta cumplida: fila alterada y fila rota. Prueba ahora Con QueueLock";
}

}  // namespace lumo
