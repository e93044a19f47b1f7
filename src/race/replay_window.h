#pragma once
// RepeticionPasoAPaso: the step window set up to replay a damaged row's
// story in the race, the account's steps one "Siguiente" at a time.

#include "race_account/replay_plan.h"
#include "race_account/replay_text.h"

namespace lumo {

// The race set up to replay plan, whose writers stand for the threads named.
void RepeticionPasoAPaso(ReplayPlan plan, StandsFor standsFor);

}  // namespace lumo
