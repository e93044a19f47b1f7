/*
 * Runs the stepping scenario "Interbloqueo" over a StepDeadlock that exists only between enter()
 * and leave(). Keys step a writer, undo, reset, or switch B's lock order, and show() draws the
 * goal, locks, both programs and the history on the boards. A step that turns a state without
 * deadlock into a deadlocked one stores the goal as reached, and reached() hands that out once and
 * clears it.
 */
#include "deadlock/deadlock_scenario.h"

#include <vector>

#include "deadlock/lock_order_model.h"
#include "deadlock/step_deadlock_view.h"
#include "runtime/basics/contract.h"

namespace lumo {
namespace {

constexpr const char* kDeadlockGoal = "interbloqueo.ciclo";

}  // namespace

const std::vector<StepGoal>& deadlockGoals() {
  static const std::vector<StepGoal> goals = [] {
    // The search always starts from opposite orders, whatever order the user picks later; expects
    // stops the program if that search finds no deadlock.
    const auto fewest = fewestStepsToDeadlock(LockScenario::OppositeOrders);
    rt::expects(fewest.has_value(), "writers in opposite orders can deadlock");
    return std::vector<StepGoal>{{.id = kDeadlockGoal,
                                  .goal = "Consigue un interbloqueo",
                                  .wins = "que ni A ni B puedan dar otro paso",
                                  .fewest = static_cast<int>(fewest->size())}};
  }();
  return goals;
}

void DeadlockScenario::enter() {
  steps_ = std::make_unique<StepDeadlock>();
}

void DeadlockScenario::leave() {
  steps_.reset();
}

StepDeadlock& DeadlockScenario::steps() {
  rt::expects(steps_ != nullptr, "the deadlock scenario is used only while it is entered");
  return *steps_;
}

// The steps, undo and reset act on its writers; the row keys, the lock key
// and the replay's belong to the race.
StepReply DeadlockScenario::take(StepKey key) {
  StepDeadlock& steps = this->steps();
  switch (key) {
    case StepKey::StepA:
    case StepKey::StepB: {
      const ThreadLetter writer = key == StepKey::StepA ? ThreadLetter::A : ThreadLetter::B;
      // deadlocked() is read before the step, so the goal is recorded only on the move that makes
      // the deadlock, not on later keys while it lasts; its move count is the length of the taken
      // list.
      const bool before = steps.deadlocked();
      StepReply reply{deadlockAnswerText(steps, writer, steps.step(writer))};
      if (!before && steps.deadlocked())
        reached_ = GoalReached{kDeadlockGoal, static_cast<int>(steps.taken().size())};
      return reply;
    }
    case StepKey::StepC: return {kNoThreadC};
    case StepKey::Undo: return {undoLast(steps)};
    case StepKey::Reset: steps.reset(); return {"Cerrojos libres de nuevo"};
    case StepKey::Scenario: return {.nextScenario = true};
    case StepKey::Row1:
    case StepKey::Row2:
    case StepKey::Row3:
    case StepKey::Row4:
    case StepKey::Lock:
    // The race's keys leave the switch and get the answer below, that this scenario has neither a
    // draw nor Con QueueLock.
    case StepKey::Next: break;
  }
  return {"En el escenario Interbloqueo no hay sorteo ni Con QueueLock"};
}

std::vector<OwnKey> DeadlockScenario::ownKeys() const {
  return {{"?MISMOORDEN", "&Mismo orden", "M"}};
}

// Its one own key, "Mismo orden": B takes the locks in A's order, or back
// in the opposite one, and the writers start over.
StepReply DeadlockScenario::takeOwn(std::size_t key) {
  rt::expects(key == 0, "the deadlock scenario has one key of its own");
  StepDeadlock& steps = this->steps();
  // Any order of B other than SameOrder switches to SameOrder, and SameOrder switches back to
  // OppositeOrders, so pressing the key twice from opposite orders returns there.
  const bool same = steps.scenario() != LockScenario::SameOrder;
  steps.setScenario(same ? LockScenario::SameOrder : LockScenario::OppositeOrders);
  return {same ? "B toma ahora QueueLock primero, como A" : "B toma ahora TallyLock primero"};
}

void DeadlockScenario::show(StepBoards& boards, const std::string& answer) {
  const StepDeadlock& steps = this->steps();
  showGoal(boards.goal, deadlockGoalLines(steps), answer);
  boards.buffer.show(deadlockLockLines(steps));
  boards.programA.show(deadlockProgramLines(steps, ThreadLetter::A));
  boards.programB.show(deadlockProgramLines(steps, ThreadLetter::B));
  boards.history.show(deadlockHistoryLines(steps));
}

}  // namespace lumo
