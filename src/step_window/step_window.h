#pragma once
// The step window: a child window of the frame, on a thread of its own,
// where the learner moves real threads one step at a time through the
// scenarios it is given (stepping/step_scenario.h), and sees their
// programs, what they share and every step taken; key E moves on to the
// next scenario. When it replays a damaged row's account, "Siguiente" takes
// the replay's next step.

#include <memory>
#include <string>
#include <vector>

#include "stepping/step_scenario.h"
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
  kStepCButton,
  kProgramCList,
  kNextButton,  // these two only when the window replays an account
  kReplayList,
  // Then the scenarios' own keys, on the last row.
};

// The control of the nth of the scenarios' own keys.
int ownKeyControl(bool replays, std::size_t n);

// scenarioNames: the scenarios' names, in the order key E shows them;
// ownKeys: their own keys, in that order too.
rt::ui::WindowDefinition stepRaceDefinition(bool replays = false,
                                            const std::vector<std::string>& scenarioNames = {},
                                            const std::vector<OwnKey>& ownKeys = {});

using Scenarios = std::vector<std::unique_ptr<StepScenario>>;
// Runs the step window procedure name (its section in the position file) on
// the calling thread, scenario first shown first. The scenarios and boards
// are on the heap (a program thread's stack is small), and outlive the
// window. A goal the learner reaches is greeted with its steps, against
// the fewest and the learner's best, which it may become; a replay's are
// not.
void runStepWindow(const char* name, bool replays, Scenarios scenarios, StepBoards& boards,
                   std::size_t first = 0);

}  // namespace lumo
