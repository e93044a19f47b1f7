#pragma once
// CarreraPasoAPaso: the step-by-step race. A child window of the frame, on
// a thread of its own, where the learner moves two real writer threads over
// a table of four rows one step at a time, sees the buffer, both programs
// and every step taken, and can undo, start over and add a lock.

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
};

rt::ui::WindowDefinition stepRaceDefinition();
void CarreraPasoAPaso();

}  // namespace lumo
