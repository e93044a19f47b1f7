// The deadlock lesson step by step on real threads and real locks: every
// state the plain model can reach, played on the real writers by the
// model's own schedule, shows the same lines, waits, holders and give-ups;
// the fewest steps to a deadlock leave both threads really waiting, and
// undo and reset end that deadlock.

#include "deadlock/step_deadlock.h"

#include <gtest/gtest.h>

#include <string>

#include "deadlock/lock_order_model.h"

namespace {

using lumo::LessonLine;
using lumo::LessonLock;
using lumo::LockScenario;
using lumo::StepDeadlock;
using lumo::ThreadLetter;
using Answer = StepDeadlock::Answer;

constexpr ThreadLetter A = ThreadLetter::A;
constexpr ThreadLetter B = ThreadLetter::B;

// A step on a machine slowed down by sanitizers still ends well within this.
constexpr std::chrono::milliseconds kPatientStep{30'000};

// Turns a schedule into letters for SCOPED_TRACE; an empty schedule gets a fixed label so the
// trace is never blank.
std::string described(const std::vector<ThreadLetter>& schedule) {
  std::string text;
  for (const ThreadLetter w : schedule) text += w == A ? 'A' : 'B';
  return text.empty() ? "(ningún paso)" : text;
}

// For three scenarios, every reachable state is replayed from scratch on a new StepDeadlock and a
// new model, then every line, wait, holder, give-up count, cycle set and deadlock flag is
// compared.
TEST(StepDeadlock, EveryStateTheModelReachesIsWhatTheRealThreadsShow) {
  for (const LockScenario scenario :
       {LockScenario::OppositeOrders, LockScenario::SameOrder, LockScenario::TryEnter}) {
    for (const lumo::ReachedState& state : lumo::reachableStates(scenario)) {
      SCOPED_TRACE(described(state.moves));
      StepDeadlock real(scenario, kPatientStep);
      lumo::LockOrderModel model(scenario);
      for (const ThreadLetter w : state.moves) {
        // Predicted before model.step runs, since stepping changes both the next line and the
        // holders: the real step must answer Waits exactly when the next line takes a lock the
        // other thread holds.
        const bool waits = lumo::lockTakenAt(model.next(w)) &&
                           model.holder(*lumo::lockTakenAt(model.next(w))) == lumo::otherThread(w);
        ASSERT_EQ(real.step(w), waits ? Answer::Waits : Answer::Moved);
        ASSERT_TRUE(model.step(w));
      }
      for (const ThreadLetter w : lumo::kThreadLetters) {
        EXPECT_EQ(real.next(w), model.next(w));
        EXPECT_EQ(real.waiting(w), model.waiting(w));
      }
      for (const LessonLock lock : lumo::kLessonLocks)
        EXPECT_EQ(real.holder(lock), model.holder(lock));
      EXPECT_EQ(real.giveUps(), model.giveUps);
      // The cycles found in each wait graph are compared, not the raw wait lists.
      EXPECT_EQ(lumo::findCycles(real.waits()), lumo::findCycles(model.waits()));
      EXPECT_EQ(real.deadlocked(), model.deadlocked());
      ASSERT_EQ(real.taken().size(), state.moves.size());
      // One Taken entry per accepted step, its writer matching the schedule at the same index.
      for (std::size_t i = 0; i < state.moves.size(); ++i)
        EXPECT_EQ(real.taken()[i].writer, state.moves[i]);
    }
  }
}

TEST(StepDeadlock, TheFewestStepsDeadlockTheThreadsAndUndoAndResetEndIt) {
  StepDeadlock race(LockScenario::OppositeOrders, kPatientStep);
  const auto fewest = lumo::fewestStepsToDeadlock(LockScenario::OppositeOrders);
  ASSERT_TRUE(fewest.has_value());
  for (const ThreadLetter w : *fewest) race.step(w);
  ASSERT_TRUE(race.deadlocked());
  EXPECT_EQ(race.taken().back(),
            (StepDeadlock::Taken{.writer = B, .line = LessonLine::TakeQueue, .waited = true}));
  // Exactly one cycle, joining thread 1 with the Tally lock and thread 2 with the Queue lock.
  EXPECT_EQ(lumo::findCycles(race.waits()),
            (std::vector<lumo::Cycle>{{{1, static_cast<std::uint32_t>(LessonLock::Tally)},
                                       {2, static_cast<std::uint32_t>(LessonLock::Queue)}}}));
  // In the deadlock neither writer can move, and a refused step leaves the taken list unchanged.
  EXPECT_EQ(race.step(A), Answer::CannotMove);
  EXPECT_EQ(race.step(B), Answer::CannotMove);
  EXPECT_EQ(race.taken().size(), fewest->size()) << "a step refused is no step";

  // Undoing B's waited take ends the cycle, while A still waits and B keeps the Tally lock it took
  // earlier.
  ASSERT_TRUE(race.undo());
  EXPECT_FALSE(race.deadlocked());
  EXPECT_EQ(race.taken().size(), fewest->size() - 1);
  EXPECT_TRUE(race.waiting(A));
  EXPECT_EQ(race.holder(LessonLock::Tally), B);

  // Reset clears the history and both locks; A starts at TakeQueue and B at TakeTally, their
  // opposite orders.
  race.reset();
  EXPECT_TRUE(race.taken().empty());
  EXPECT_FALSE(race.holder(LessonLock::Queue).has_value());
  EXPECT_FALSE(race.holder(LessonLock::Tally).has_value());
  EXPECT_EQ(race.next(A), LessonLine::TakeQueue);
  EXPECT_EQ(race.next(B), LessonLine::TakeTally);
}

TEST(StepDeadlock, ALetGoLockGoesToTheWriterWaitingForIt) {
  StepDeadlock race(LockScenario::SameOrder, kPatientStep);
  ASSERT_EQ(race.step(A), Answer::Moved);  // toma QueueLock
  ASSERT_EQ(race.step(B), Answer::Waits);  // toma QueueLock: A has it
  // The three lines between A's take and its release; B stays waiting throughout.
  for (int line = 0; line < 3; ++line) ASSERT_EQ(race.step(A), Answer::Moved);
  EXPECT_TRUE(race.waiting(B));
  ASSERT_EQ(race.step(A), Answer::Moved);  // libera QueueLock
  EXPECT_TRUE(race.taken().back().letIn);
  EXPECT_FALSE(race.waiting(B));
  EXPECT_EQ(race.holder(LessonLock::Queue), B);
  EXPECT_EQ(race.next(B), LessonLine::TakeTally);
  // A's program wraps around after its release, back to its first line.
  EXPECT_EQ(race.next(A), LessonLine::TakeQueue) << "A starts its lines over";
}

// Switching scenario clears the history, and SameOrder gives B the Queue lock first; with both
// writers in one order, no schedule deadlocks, so fewestStepsToDeadlock is empty.
TEST(StepDeadlock, ANewScenarioStartsOverWithBsLines) {
  StepDeadlock race(LockScenario::OppositeOrders, kPatientStep);
  race.step(A);
  race.setScenario(LockScenario::SameOrder);
  EXPECT_TRUE(race.taken().empty());
  EXPECT_EQ(race.next(B), LessonLine::TakeQueue);
  EXPECT_FALSE(lumo::fewestStepsToDeadlock(race.scenario()).has_value());
}

}  // namespace
