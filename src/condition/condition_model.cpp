/*
 * Runs the stepped producer-consumer model: step() moves one thread by one line of its program,
 * with the lock as a holder and a queue served oldest first, and each condition as a list of
 * sleepers woken oldest first. A thread that takes a free lock, or is handed it on release, moves
 * past its take through pastTake. move() maps the learner's moves onto step and wakeSpuriously,
 * reachableFrom walks those moves from the start nearest first, and fewestMovesTo keeps the first
 * state found that meets the goal.
 */
#include "condition/condition_model.h"

#include <algorithm>

#include "runtime/basics/contract.h"

namespace lumo {
namespace {

using enum BufferProgramLine;

ConditionThreadState& threadOf(ConditionModel& model, ThreadLetter t) {
  return model.place.threads[slotOf(t)];
}

// Where a thread goes once it holds the lock its line took.
BufferProgramLine pastTake(const ConditionModel& model, ThreadLetter t) {
  // A take at TakeLock goes on to Check; every other take is a wait's Retake, whose next line
  // depends on the settings.
  if (model.thread(t).line == TakeLock) return Check;
  return lineAfterWait(t, model.settings);
}

// t lets the lock go; the oldest queued for it gets it and moves past its take.
void releaseLock(ConditionModel& model, ThreadLetter t) {
  rt::expects(model.place.holder == t, "ConditionModel: the lock is let go by its holder");
  model.place.holder.reset();
  std::vector<ThreadLetter>& line = model.place.lockLine;
  // Nobody queued: the lock is simply free.
  if (line.empty()) return;
  const ThreadLetter next = line.front();
  line.erase(line.begin());
  model.place.holder = next;
  ConditionThreadState& taker = threadOf(model, next);
  taker.waitsForLock = false;
  // The thread handed the lock moves on at once, so getting a handed-over lock costs it no step of
  // its own.
  taker.line = pastTake(model, next);
}

void wakeOldest(ConditionModel& model, std::vector<ThreadLetter>& sleepers) {
  // Only clears asleep: the thread stays at Woken and must still step through Woken and Retake,
  // where it may have to queue for the lock.
  threadOf(model, sleepers.front()).asleep = false;
  sleepers.erase(sleepers.begin());
}

}  // namespace

std::size_t sleepersSlot(BufferWait what) {
  // Items in slot 0 means that with one condition every sleeper and every notify use slot 0, and
  // slot 1 stays empty.
  return what == BufferWait::Items ? 0 : 1;
}

bool isProducer(ThreadLetter thread) {
  // C is the only producer; A and B are the consumers.
  return thread == ThreadLetter::C;
}

BufferWait sleepsOn(ThreadLetter thread, const ConditionSettings& settings) {
  return isProducer(thread) && !settings.oneCondition ? BufferWait::Room : BufferWait::Items;
}

BufferWait notifies(ThreadLetter thread, const ConditionSettings& settings) {
  // With one condition every notify targets the Items list where all threads sleep, so consumer
  // A's notify can wake consumer B rather than producer C.
  return isProducer(thread) || settings.oneCondition ? BufferWait::Items : BufferWait::Room;
}

std::string bufferProgramLineText(BufferProgramLine line, ThreadLetter thread,
                                  const ConditionSettings& settings) {
  const bool producer = isProducer(thread);
  switch (line) {
    case TakeLock: return "toma el cerrojo";
    case Check:
      if (producer) return "while (lleno)";
      return settings.whileLoop ? "while (vacío)" : "if (vacío)";
    case Sleep: return "  suelta el cerrojo y duerme";
    case Woken: return "  despertado";
    case Retake: return "  toma el cerrojo";
    case Move: return producer ? "pone un elemento" : "toma un elemento";
    case Notify:
      return std::string(settings.notifyAll ? "avisa a todos: " : "avisa: ") +
             conditionName(notifies(thread, settings), settings.oneCondition);
    case ReleaseLock: return "suelta el cerrojo";
  }
  return {};
}

ConditionMove stepOf(ThreadLetter thread) {
  switch (thread) {
    case ThreadLetter::A: return ConditionMove::StepA;
    case ThreadLetter::B: return ConditionMove::StepB;
    case ThreadLetter::C: return ConditionMove::StepC;
  }
  return ConditionMove::StepA;
}

ThreadLetter stepperOf(ConditionMove step) {
  rt::expects(step != ConditionMove::WakeSpuriously, "a spurious wake-up moves no thread");
  // Offsets the step from StepA onto the letter A: StepC, two past StepA, gives the letter two
  // past A.
  return static_cast<ThreadLetter>(static_cast<int>(step) - static_cast<int>(ConditionMove::StepA) +
                                   static_cast<int>(ThreadLetter::A));
}

bool mustWait(ThreadLetter thread, int count) {
  // With kSteppedSlots at 1, the producer sleeps at count 1 and a consumer at count 0.
  return isProducer(thread) ? count == kSteppedSlots : count == 0;
}

BufferProgramLine lineAfterWait(ThreadLetter thread, const ConditionSettings& settings) {
  // Without whileLoop a consumer goes from its wait straight to Move without looking again; the
  // producer always looks again.
  return isProducer(thread) || settings.whileLoop ? Check : Move;
}

const ConditionThreadState& ConditionModel::thread(ThreadLetter t) const {
  return place.threads[slotOf(t)];
}

bool ConditionModel::canStep(ThreadLetter t) const {
  // A sleeping or queued thread has no step, so the walk gets false for it and reaches no new
  // state.
  return !thread(t).asleep && !thread(t).waitsForLock;
}

bool ConditionModel::step(ThreadLetter t) {
  if (!canStep(t)) return false;
  ConditionThreadState& me = threadOf(*this, t);
  switch (me.line) {
    case TakeLock:
    case Retake:
      rt::expects(place.holder != t, "ConditionModel::step: the lock is not taken twice");
      // Lock held by another: the thread joins the end of the line and waits there until a
      // releaseLock hands it the lock.
      if (place.holder) {
        me.waitsForLock = true;
        place.lockLine.push_back(t);
      } else {
        place.holder = t;
        me.line = pastTake(*this, t);
      }
      return true;
    case Check: {
      // Count is read under the lock here, and only the lock's holder changes it at Move.
      me.line = mustWait(t, place.count) ? Sleep : Move;
      return true;
    }
    case Sleep:
      // The sleeper is listed on its condition before the lock is let go, and the release may hand
      // the lock to the oldest queued thread, moving it past its take.
      place.sleepers[sleepersSlot(sleepsOn(t, settings))].push_back(t);
      me.asleep = true;
      me.line = Woken;
      releaseLock(*this, t);
      return true;
    case Woken: me.line = Retake; return true;
    case Move:
      if (isProducer(t)) {
        rt::expects(place.count < kSteppedSlots, "ConditionModel: the producer puts into room");
        ++place.count;
      } else if (place.count == 0) {
        place.emptyTake = true;
      } else {
        --place.count;
      }
      me.line = Notify;
      return true;
    case Notify: {
      std::vector<ThreadLetter>& sleepers = place.sleepers[sleepersSlot(notifies(t, settings))];
      // A notify with nobody asleep on that condition is lost; with notifyAll the loop goes on
      // until the list is empty.
      if (!sleepers.empty()) wakeOldest(*this, sleepers);
      while (settings.notifyAll && !sleepers.empty()) wakeOldest(*this, sleepers);
      me.line = ReleaseLock;
      return true;
    }
    case ReleaseLock:
      releaseLock(*this, t);
      // Back to TakeLock: every program runs round forever.
      me.line = TakeLock;
      return true;
  }
  return false;
}

std::optional<ThreadLetter> ConditionModel::spuriousWakee() const {
  // Only the first sleeper in A, B, C order is offered, so a state has a single spurious move.
  for (const ThreadLetter t : kThreeThreadLetters)
    if (thread(t).asleep) return t;
  return std::nullopt;
}

bool ConditionModel::wakeSpuriously() {
  const std::optional<ThreadLetter> wakee = spuriousWakee();
  if (!wakee) return false;
  std::vector<ThreadLetter>& sleepers = place.sleepers[sleepersSlot(sleepsOn(*wakee, settings))];
  // The wakee is on the list that sleepsOn gives under the same fixed settings, so find locates
  // it.
  sleepers.erase(std::find(sleepers.begin(), sleepers.end(), *wakee));
  threadOf(*this, *wakee).asleep = false;
  return true;
}

bool ConditionModel::move(ConditionMove m) {
  switch (m) {
    case ConditionMove::StepA:
    case ConditionMove::StepB:
    case ConditionMove::StepC: return step(stepperOf(m));
    case ConditionMove::WakeSpuriously: return wakeSpuriously();
  }
  return false;
}

bool ConditionModel::allAsleep() const {
  return std::ranges::all_of(kThreeThreadLetters,
                             [this](ThreadLetter t) { return thread(t).asleep; });
}

bool ConditionModel::reached(ConditionGoal goal) const {
  // emptyTake stays set once a consumer took from the empty buffer; AllAsleep is judged on the
  // current state alone.
  return goal == ConditionGoal::EmptyTake ? place.emptyTake : allAsleep();
}

std::vector<ConditionReached> reachableConditionStates(const ConditionSettings& settings) {
  return reachableFrom(ConditionModel(settings), kConditionMoves,
                       [](ConditionModel& model, ConditionMove m) { return model.move(m); });
}

std::optional<std::vector<ConditionMove>> fewestMovesTo(ConditionGoal goal,
                                                        const ConditionSettings& settings) {
  // States come nearest first, so the first that meets the goal carries one of the fewest move
  // lists.
  for (const ConditionReached& state : reachableConditionStates(settings))
    if (state.model.reached(goal)) return state.moves;
  return std::nullopt;
}

}  // namespace lumo
