#include "deadlock/lock_order_model.h"

#include <set>

#include "runtime/basics/contract.h"

namespace lumo {

namespace {

using enum LockLine;

constexpr std::array kQueueThenTally{TakeQueue, TakeTally, DoPair, ReleaseTally, ReleaseQueue};
constexpr std::array kTallyThenQueue{TakeTally, TakeQueue, DoPair, ReleaseQueue, ReleaseTally};
constexpr std::array kTallyThenTryQueue{TakeTally, TryQueue, DoPair, ReleaseQueue, ReleaseTally};

constexpr std::array kWriters{LockWriter::A, LockWriter::B};
constexpr std::array kLocks{LessonLock::Queue, LessonLock::Tally};

std::size_t slot(LockWriter w) {
  return static_cast<std::size_t>(w) - 1;
}
std::size_t slot(LessonLock lock) {
  return static_cast<std::size_t>(lock) - 1;
}
LockWriter other(LockWriter w) {
  return w == LockWriter::A ? LockWriter::B : LockWriter::A;
}

// The lock a line waits for while the other writer holds it. A try never
// waits.
std::optional<LessonLock> lockWaitedAt(LockLine line) {
  if (line == TakeQueue) return LessonLock::Queue;
  if (line == TakeTally) return LessonLock::Tally;
  return std::nullopt;
}

void advance(LockOrderModel& model, LockWriter w) {
  std::size_t& line = model.place.writers[slot(w)].line;
  line = (line + 1) % lockProgram(orderOf(model.scenario, w)).size();
}

// w lets lock go; a writer waiting for it gets it and moves past its take.
void release(LockOrderModel& model, LockWriter w, LessonLock lock) {
  std::optional<LockWriter>& holder = model.place.holders[slot(lock)];
  rt::expects(holder == w, "LockOrderModel: a lock is let go by its holder");
  holder.reset();
  const LockWriter waiter = other(w);
  if (model.writer(waiter).waiting && lockWaitedAt(model.next(waiter)) == lock) {
    holder = waiter;
    model.place.writers[slot(waiter)].waiting = false;
    advance(model, waiter);
  }
}

}  // namespace

std::string_view lockLineText(LockLine line) {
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

std::span<const LockLine> lockProgram(LockOrder order) {
  switch (order) {
    case LockOrder::QueueThenTally: return kQueueThenTally;
    case LockOrder::TallyThenQueue: return kTallyThenQueue;
    case LockOrder::TallyThenTryQueue: return kTallyThenTryQueue;
  }
  return {};
}

LockOrder orderOf(LockScenario scenario, LockWriter writer) {
  if (writer == LockWriter::A || scenario == LockScenario::SameOrder)
    return LockOrder::QueueThenTally;
  if (scenario == LockScenario::OppositeOrders) return LockOrder::TallyThenQueue;
  return LockOrder::TallyThenTryQueue;
}

const LockWriterState& LockOrderModel::writer(LockWriter w) const {
  return place.writers[slot(w)];
}

std::optional<LockWriter> LockOrderModel::holder(LessonLock lock) const {
  return place.holders[slot(lock)];
}

LockLine LockOrderModel::next(LockWriter w) const {
  return lockProgram(orderOf(scenario, w))[writer(w).line];
}

bool LockOrderModel::step(LockWriter w) {
  if (!canStep(w)) return false;
  const LockLine line = next(w);
  switch (line) {
    case TakeQueue:
    case TakeTally: {
      std::optional<LockWriter>& holder = place.holders[slot(*lockWaitedAt(line))];
      rt::expects(holder != w, "LockOrderModel::step: locks are not taken twice");
      if (holder) {
        place.writers[slot(w)].waiting = true;
        return true;
      }
      holder = w;
      break;
    }
    case TryQueue: {
      std::optional<LockWriter>& holder = place.holders[slot(LessonLock::Queue)];
      rt::expects(holder != w, "LockOrderModel::step: locks are not taken twice");
      if (holder) {
        release(*this, w, LessonLock::Tally);
        ++giveUps;
        place.writers[slot(w)].line = 0;
        return true;
      }
      holder = w;
      break;
    }
    case DoPair: break;
    case ReleaseQueue: release(*this, w, LessonLock::Queue); break;
    case ReleaseTally: release(*this, w, LessonLock::Tally); break;
  }
  advance(*this, w);
  return true;
}

WaitForGraph LockOrderModel::waits() const {
  WaitForGraph graph;
  for (const LessonLock lock : kLocks)
    if (const auto owner = holder(lock))
      graph.owners.push_back(
          {static_cast<std::uint32_t>(lock), static_cast<std::uint32_t>(*owner)});
  for (const LockWriter w : kWriters)
    if (writer(w).waiting)
      graph.waits.push_back(
          {static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(*lockWaitedAt(next(w)))});
  return graph;
}

std::vector<ReachedState> reachableStates(LockScenario scenario) {
  std::vector<ReachedState> reached{{LockOrderModel(scenario), {}}};
  std::set<LockPlace> seen{reached.front().model.place};
  for (std::size_t i = 0; i < reached.size(); ++i) {
    for (const LockWriter w : kWriters) {
      ReachedState child = reached[i];
      if (!child.model.step(w)) continue;
      child.schedule.push_back(w);
      if (seen.insert(child.model.place).second) reached.push_back(std::move(child));
    }
  }
  return reached;
}

std::optional<std::vector<LockWriter>> fewestStepsToDeadlock(LockScenario scenario) {
  for (const ReachedState& state : reachableStates(scenario))
    if (state.model.deadlocked()) return state.schedule;
  return std::nullopt;
}

}  // namespace lumo
