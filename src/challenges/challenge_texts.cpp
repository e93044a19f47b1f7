/*
 * Builds the Spanish phrases for a challenge from plain numbers and a Recorded, keeping no state.
 */
#include "challenges/challenge_texts.h"

namespace lumo {

std::string fewestText(int fewest) {
  return "mínimo " + std::to_string(fewest);
}

std::string bestText(std::optional<int> best) {
  return best ? "tu mejor: " + std::to_string(*best) : "sin intentar";
}

std::string reachedText(int steps, int fewest, const Recorded& recorded) {
  std::string text = "¡Conseguido en " + std::to_string(steps) + (steps == 1 ? " paso" : " pasos") +
                     "! (el mínimo es " + std::to_string(fewest) + ")";
  if (recorded.newBest) return text + " ¡Es tu mejor marca!";
  // record() sets previous whenever newBest is false, so steps shows here only for a Recorded made
  // elsewhere.
  return text + " Tu mejor: " + std::to_string(recorded.previous.value_or(steps));
}

}  // namespace lumo
