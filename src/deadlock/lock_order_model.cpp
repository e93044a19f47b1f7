/*
 * Models the lesson's two writers as five-line programs over the two locks, stepped one line at a
 * time, and searches the states they can reach. A writer's state is its line and whether it waits,
 * and a lock's state is its holder. step() moves a writer on, blocking it at a held lock, and
 * release() hands a freed lock straight to the other writer when that writer waits for it.
 * fewestStepsToDeadlock returns the moves of the first deadlocked state in reachableFrom's list.
 */
#include "deadlock/lock_order_model.h"

#include "runtime/basics/contract.h"

namespace lumo {

namespace {

using enum LessonLine;

// The three programs differ only in their first two lines, which decide whether two writers can
// hold one lock each and wait for the other's.
constexpr std::array kQueueThenTally{TakeQueue, TakeTally, DoPair, ReleaseTally, ReleaseQueue};
constexpr std::array kTallyThenQueue{TakeTally, TakeQueue, DoPair, ReleaseQueue, ReleaseTally};
constexpr std::array kTallyThenTryQueue{TakeTally, TryQueue, DoPair, ReleaseQueue, ReleaseTally};

void advance(LockOrderModel& model, ThreadLetter w) {
  std::size_t& line = model.place.writers[slotOf(w)].line;
  line = (line + 1) % lockProgram(orderOf(model.scenario, w)).size();
}

// w lets lock go; a writer waiting for it gets it and moves past its take.
void release(LockOrderModel& model, ThreadLetter w, LessonLock lock) {
  std::optional<ThreadLetter>& holder = model.place.holders[slotOf(lock)];
  rt::expects(holder == w, "LockOrderModel: a lock is let go by its holder");
  holder.reset();
  // There are only two writers, so the only possible waiter is the other one. It gets the lock
  // only if it is blocked at this lock's take line, and it is moved past that line because its
  // take has now happened.
  const ThreadLetter waiter = otherThread(w);
  if (model.writer(waiter).waiting && lockTakenAt(model.next(waiter)) == lock) {
    holder = waiter;
    model.place.writers[slotOf(waiter)].waiting = false;
    advance(model, waiter);
  }
}

}  // namespace

std::size_t slotOf(LessonLock lock) {
  // Lock numbers start at 1 and slots at 0: Queue 1 goes to slot 0, Tally 2 to slot 1.
  return static_cast<std::size_t>(lock) - 1;
}

// TryQueue gives no lock, so release() never hands a lock to a writer whose next line is a try.
std::optional<LessonLock> lockTakenAt(LessonLine line) {
  if (line == TakeQueue) return LessonLock::Queue;
  if (line == TakeTally) return LessonLock::Tally;
  return std::nullopt;
}

std::string_view lessonLineText(LessonLine line) {
  switch (line) {
    case TakeQueue: return "toma QueueLock";
    case TakeTally: return "toma TallyLock";
    case TryQueue: return "intenta QueueLock";
    case DoPair: return "hace el par";
    case ReleaseQueue: return "libera QueueLock";
    case ReleaseTally: return "libera TallyLock";
  }
  return {};
}

std::span<const LessonLine> lockProgram(LockOrder order) {
  switch (order) {
    case LockOrder::QueueThenTally: return kQueueThenTally;
    case LockOrder::TallyThenQueue: return kTallyThenQueue;
    case LockOrder::TallyThenTryQueue: return kTallyThenTryQueue;
  }
  return {};
}

LockOrder orderOf(LockScenario scenario, ThreadLetter writer) {
  // A always takes QueueLock first. B follows the scenario, and any scenario other than SameOrder
  // and OppositeOrders gives B the try.
  if (writer == ThreadLetter::A || scenario == LockScenario::SameOrder)
    return LockOrder::QueueThenTally;
  if (scenario == LockScenario::OppositeOrders) return LockOrder::TallyThenQueue;
  return LockOrder::TallyThenTryQueue;
}

const LockWriterState& LockOrderModel::writer(ThreadLetter w) const {
  return place.writers[slotOf(w)];
}

std::optional<ThreadLetter> LockOrderModel::holder(LessonLock lock) const {
  return place.holders[slotOf(lock)];
}

LessonLine LockOrderModel::next(ThreadLetter w) const {
  return lockProgram(orderOf(scenario, w))[writer(w).line];
}

bool LockOrderModel::step(ThreadLetter w) {
  // A refused step returns false and changes nothing.
  if (!canStep(w)) return false;
  const LessonLine line = next(w);
  switch (line) {
    case TakeQueue:
    case TakeTally: {
      std::optional<ThreadLetter>& holder = place.holders[slotOf(*lockTakenAt(line))];
      rt::expects(holder != w, "LockOrderModel::step: locks are not taken twice");
      // A held lock blocks the writer: it is marked waiting and stays on its take line until
      // release() moves it on.
      if (holder) {
        place.writers[slotOf(w)].waiting = true;
        return true;
      }
      holder = w;
      break;
    }
    case TryQueue: {
      std::optional<ThreadLetter>& holder = place.holders[slotOf(LessonLock::Queue)];
      rt::expects(holder != w, "LockOrderModel::step: locks are not taken twice");
      if (holder) {
        release(*this, w, LessonLock::Tally);
        ++giveUps;
        place.writers[slotOf(w)].line = 0;
        return true;
      }
      holder = w;
      break;
    }
    case DoPair: break;
    case ReleaseQueue: release(*this, w, LessonLock::Queue); break;
    case ReleaseTally: release(*this, w, LessonLock::Tally); break;
  }
  // Reached by every line that completes, never by a blocked take or a failed try.
  advance(*this, w);
  return true;
}

WaitForGraph LockOrderModel::waits() const {
  return waitsOf(*this);
}

std::vector<ReachedState> reachableStates(LockScenario scenario) {
  return reachableFrom(LockOrderModel(scenario), kThreadLetters,
                       [](LockOrderModel& model, ThreadLetter w) { return model.step(w); });
}

// Returns nullopt when no state reachable under the scenario is deadlocked.
std::optional<std::vector<ThreadLetter>> fewestStepsToDeadlock(LockScenario scenario) {
  for (const ReachedState& state : reachableStates(scenario))
    if (state.model.deadlocked()) return state.moves;
  return std::nullopt;
}

}  // namespace lumo
