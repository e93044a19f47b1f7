/*
 * Adapts the stepped model to the step window: keys become moves, toggles of the three fixes, undo
 * or reset on a StepCondition created at enter and dropped at leave, and show() fills the boards
 * from it. Every use between enter and leave goes through steps(), whose contract rejects use
 * outside that span.
 */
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
  // A copy of the place from before the move lets conditionGoalReached compare before and after,
  // along with how many moves have been taken.
  const ConditionPlace before = steps.place();
  // The move's result goes to the answer text, so a refused step, such as one for a sleeping
  // thread, gets its own answer.
  StepReply reply{conditionAnswerText(steps, m, steps.move(m))};
  reached_ = conditionGoalReached(before, steps.place(), static_cast<int>(steps.taken().size()));
  return reply;
}

// A fix turned on or off starts the threads over under the new rule.
StepReply ConditionScenario::toggle(ConditionFix fix) {
  StepCondition& steps = this->steps();
  ConditionSettings settings = steps.settings();
  // A reference into the local copy picks the fix's field; it is flipped and handed back through
  // setSettings.
  bool& on = fix == ConditionFix::WhileLoop      ? settings.whileLoop
             : fix == ConditionFix::OneCondition ? settings.oneCondition
                                                 : settings.notifyAll;
  on = !on;
  steps.setSettings(settings);
  return {settingsAnswerText(fix, settings)};
}

std::vector<OwnKey> ConditionScenario::ownKeys() const {
  return {{"?WHILE", "&While", "W"},
          {"?UNASOLACONDICION", "&Una sola condición", "U"},
          {"?NOTIFYALL", "&notify_all", "N"},
          {"?DESPERTAR", "Des&pertar espurio", "P"}};
}

// Its own keys, in the order ownKeys() gives them.
StepReply ConditionScenario::takeOwn(std::size_t key) {
  // Indices 0 to 3 follow ownKeys(): While, one condition, notify_all, spurious wake-up.
  enum : std::size_t { kWhile, kOneCondition, kNotifyAll, kSpuriousWake };
  switch (key) {
    case kWhile: return toggle(ConditionFix::WhileLoop);
    case kOneCondition: return toggle(ConditionFix::OneCondition);
    case kNotifyAll: return toggle(ConditionFix::NotifyAll);
    case kSpuriousWake: return move(ConditionMove::WakeSpuriously);
  }
  // Any other index breaks the contract; the empty reply only follows it.
  rt::expects(false, "the condition scenario takes only its own keys");
  return {};
}

// The moves, undo and reset act on its threads; the row keys, the lock key
// and the replay's belong to the race.
StepReply ConditionScenario::take(StepKey key) {
  StepCondition& steps = this->steps();
  switch (key) {
    case StepKey::StepA: return move(ConditionMove::StepA);
    case StepKey::StepB: return move(ConditionMove::StepB);
    case StepKey::StepC: return move(ConditionMove::StepC);
    case StepKey::Undo: return {undoLast(steps)};
    case StepKey::Reset: steps.reset(); return {"Buffer vacío y cerrojo libre de nuevo"};
    case StepKey::Scenario: return {.nextScenario = true};
    case StepKey::Row1:
    case StepKey::Row2:
    case StepKey::Row3:
    case StepKey::Row4:
    case StepKey::Lock:
    // The race's keys fall through to one reply saying this scenario has neither a draw nor the
    // QueueLock option.
    case StepKey::Next: break;
  }
  return {"En el escenario Condición no hay sorteo ni Con QueueLock"};
}

void ConditionScenario::show(StepBoards& boards, const std::string& answer) {
  const StepCondition& steps = this->steps();
  // The goal board also carries the answer to the last key.
  showGoal(boards.goal, conditionGoalLines(steps), answer);
  boards.buffer.show(conditionBufferLines(steps));
  boards.programA.show(conditionProgramLines(steps, ThreadLetter::A));
  boards.programB.show(conditionProgramLines(steps, ThreadLetter::B));
  boards.programC.show(conditionProgramLines(steps, ThreadLetter::C));
  boards.history.show(conditionHistoryLines(steps));
}

}  // namespace lumo
