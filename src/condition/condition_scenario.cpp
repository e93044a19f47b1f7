#include "condition/condition_scenario.h"

#include "runtime/basics/contract.h"

namespace lumo {

void ConditionScenario::enter() {
  steps_ = std::make_unique<StepCondition>();
}

void ConditionScenario::leave() {
  steps_.reset();
}

StepCondition& ConditionScenario::steps() {
  rt::expects(steps_ != nullptr, "the condition scenario is used only while it is entered");
  return *steps_;
}

StepReply ConditionScenario::move(ConditionMove m) {
  StepCondition& steps = this->steps();
  const ConditionPlace before = steps.place();
  StepReply reply{conditionAnswerText(steps, m, steps.move(m))};
  reached_ = conditionGoalReached(before, steps.place(), static_cast<int>(steps.taken().size()));
  return reply;
}

// A fix turned on or off starts the threads over under the new rule.
StepReply ConditionScenario::toggle(StepKey key) {
  StepCondition& steps = this->steps();
  ConditionSettings settings = steps.settings();
  bool& fix = key == StepKey::WhileLoop      ? settings.whileLoop
              : key == StepKey::OneCondition ? settings.oneCondition
                                             : settings.notifyAll;
  fix = !fix;
  steps.setSettings(settings);
  return {settingsAnswerText(key, settings)};
}

// The moves, undo, reset and the fixes act on its threads; the row keys,
// the lock key, the order key and the replay's belong to the other
// scenarios.
StepReply ConditionScenario::take(StepKey key) {
  StepCondition& steps = this->steps();
  switch (key) {
    case StepKey::StepA: return move(ConditionMove::StepA);
    case StepKey::StepB: return move(ConditionMove::StepB);
    case StepKey::StepC: return move(ConditionMove::StepC);
    case StepKey::SpuriousWake: return move(ConditionMove::WakeSpuriously);
    case StepKey::Undo: return {undoLast(steps)};
    case StepKey::Reset: steps.reset(); return {"Buffer vacío y cerrojo libre de nuevo"};
    case StepKey::WhileLoop:
    case StepKey::OneCondition:
    case StepKey::NotifyAll: return toggle(key);
    case StepKey::Scenario: return {.nextScenario = true};
    case StepKey::Row1:
    case StepKey::Row2:
    case StepKey::Row3:
    case StepKey::Row4:
    case StepKey::Lock:
    case StepKey::SameOrder:
    case StepKey::Next: break;
  }
  return {"En el escenario Condición no hay sorteo, Con QueueLock ni Mismo orden"};
}

void ConditionScenario::show(StepBoards& boards, const std::string& answer) {
  const StepCondition& steps = this->steps();
  std::vector<ShownLine> goal = conditionGoalLines(steps);
  if (!answer.empty()) goal.insert(goal.begin() + 1, {answer, {}});
  boards.goal.show(std::move(goal));
  boards.buffer.show(conditionBufferLines(steps));
  boards.programA.show(conditionProgramLines(steps, ThreadLetter::A));
  boards.programB.show(conditionProgramLines(steps, ThreadLetter::B));
  boards.programC.show(conditionProgramLines(steps, ThreadLetter::C));
  boards.history.show(conditionHistoryLines(steps));
}

}  // namespace lumo
