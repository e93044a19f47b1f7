#pragma once
// What "Retos" and the step window say of a challenge, decided once for
// every window layer: its fewest steps, the learner's best, and the words
// that greet a goal reached.

#include <optional>
#include <string>

#include "challenges/challenge_bests.h"

namespace lumo {

std::string fewestText(int fewest);             // "mínimo 8"
std::string bestText(std::optional<int> best);  // "tu mejor: 9", "sin intentar"
// "¡Conseguido en 9 pasos! (el mínimo es 8)", and whether that was the
// learner's best: "¡Es tu mejor marca!" or "Tu mejor: 7".
std::string reachedText(int steps, int fewest, const Recorded& recorded);

}  // namespace lumo
