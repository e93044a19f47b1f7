#pragma once
// What a learner reads of a replay, in Spanish, decided once for both
// window layers: in the account, whether the row can be played again step
// by step and why not; in the step race, which queue row and thread each
// row and writer stands for, and the replay's next step or its end.

#include <array>
#include <string>
#include <vector>

#include "race_account/replay_plan.h"
#include "step_race/step_race.h"
#include "stepping/lines_board.h"

namespace lumo {

// The account's last line: how the replay goes, or why there is none.
std::string replayOffer(const std::variant<ReplayPlan, NoReplay>& plan);

// The names of the threads writers A and B stand for.
using StandsFor = std::array<std::string, kThreadLetters.size()>;

// The step race window's "Repetición" list: who and what stands for what,
// then the next step ("Siguiente (Espacio): 5. B copia C0 de la fila 1 al
// buffer"), or the end, or why the steps taken can go no further.
std::vector<ShownLine> replayLines(const ReplayPlan& plan, const StandsFor& standsFor,
                                   const StepRace& race);

// The writer whose line is the replay's next, while the steps follow it.
std::optional<ThreadLetter> replayTurn(const ReplayPlan& plan, const StepRace& race);

}  // namespace lumo
