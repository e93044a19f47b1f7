#pragma once
// Retos: a window that lists every goal of every step scenario as a
// challenge, by lesson, with what wins, its fewest steps and the learner's
// best; choosing one opens "Carrera Paso a Paso" at its scenario.

#include "ui/window_definition.h"

namespace lumo {

// The list's control number.
inline constexpr int kChallengesList = 1;

rt::ui::WindowDefinition retosDefinition();
void Retos();

}  // namespace lumo
