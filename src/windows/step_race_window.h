#pragma once
// CarreraPasoAPaso: the step window. A child window of the frame, on a
// thread of its own, where the learner moves real threads one step at a
// time through the scenarios of the lessons (stepping/step_scenario.h), the
// race first, and sees their programs, what they share and every step
// taken; key E moves on to the next scenario. Opened from a damaged row's
// account, it replays the row's story in the race: "Siguiente" takes the
// replay's next step.

#include "race_account/replay_plan.h"
#include "race_account/replay_text.h"
#include "ui/window_definition.h"

namespace lumo {

// The window's controls, numbered in the order of their definitions.
enum StepRaceControl : int {
  kStepAButton = 1,
  kStepBButton,
  kRow1Button,
  kRow2Button,
  kRow3Button,
  kRow4Button,
  kUndoButton,
  kResetButton,
  kLockButton,
  kGoalList,
  kTableList,
  kBufferList,
  kProgramAList,
  kProgramBList,
  kHistoryList,
  kScenarioButton,
  kSameOrderButton,
  kNextButton,  // these two only when the window replays an account
  kReplayList,
};

rt::ui::WindowDefinition stepRaceDefinition(bool replays = false);
void CarreraPasoAPaso();
// The race set up to replay plan, whose writers stand for the threads named.
void RepeticionPasoAPaso(ReplayPlan plan, StandsFor standsFor);

}  // namespace lumo
