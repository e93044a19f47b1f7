#pragma once
// What the step window shows of the producer-consumer scenario, decided
// once for both window layers: each goal and whether it is reached, or why
// no order of steps reaches it with the fixes on; the buffer, the lock and
// who sleeps on which condition; each thread's lines with its next one
// marked; one Spanish sentence per move; and the answer to a key.

#include <optional>
#include <string>
#include <vector>

#include "condition/step_condition.h"
#include "stepping/lines_board.h"
#include "stepping/step_goal.h"

namespace lumo {

// The scenario's goals as challenges, the fewest moves searched for once.
const std::vector<StepGoal>& conditionGoals();
// The goal a move reached: the first empty take, or everyone asleep.
std::optional<GoalReached> conditionGoalReached(const ConditionPlace& before,
                                                const ConditionPlace& after, int moves);

std::vector<ShownLine> conditionGoalLines(const StepCondition& steps);
std::vector<ShownLine> conditionBufferLines(const StepCondition& steps);
std::vector<ShownLine> conditionProgramLines(const StepCondition& steps, ThreadLetter thread);
// "1. A toma el cerrojo", one line per move, the latest first.
std::vector<ShownLine> conditionHistoryLines(const StepCondition& steps);
std::string sentence(const StepCondition::Taken& taken);
// What the window answers to a move; empty when the move speaks for itself.
std::string conditionAnswerText(const StepCondition& steps, ConditionMove move,
                                StepCondition::Answer answer);
// The fixes, each a key of the scenario's own.
enum class ConditionFix { WhileLoop, OneCondition, NotifyAll };
// What the window answers to a fix's key, the settings it set.
std::string settingsAnswerText(ConditionFix fix, const ConditionSettings& settings);

}  // namespace lumo
