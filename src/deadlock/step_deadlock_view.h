#pragma once
// What the step-by-step window shows of its deadlock scenario, decided once
// for both window layers: the goal and why it is reached or cannot be, the
// two locks and who waits, each writer's lines with its next one marked,
// one Spanish sentence per step taken, and the answer to a key.

#include <string>
#include <vector>

#include "deadlock/step_deadlock.h"
#include "stepping/lines_board.h"

namespace lumo {

// "Meta: Consigue un interbloqueo", or the deadlock reached and its cycle,
// or why no order of steps reaches one; then B's order.
std::vector<ShownLine> deadlockGoalLines(const StepDeadlock& steps);
// "QueueLock: lo tiene A", "TallyLock: libre", "B espera QueueLock", the
// pairs done and, with TryEnter, B's give-ups.
std::vector<ShownLine> deadlockLockLines(const StepDeadlock& steps);
std::vector<ShownLine> deadlockProgramLines(const StepDeadlock& steps, ThreadLetter writer);
// "1. A toma QueueLock", one line per step taken, the latest first.
std::vector<ShownLine> deadlockHistoryLines(const StepDeadlock& steps);
std::string sentence(const StepDeadlock::Taken& taken);
// What the window answers to a step key; empty when the step speaks for itself.
std::string deadlockAnswerText(const StepDeadlock& steps, ThreadLetter writer,
                               StepDeadlock::Answer answer);

}  // namespace lumo
