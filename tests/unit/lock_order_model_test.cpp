// The deadlock lesson's step model: with opposite orders four steps leave
// both writers waiting for each other; with the same order or with TryEnter
// no schedule does; in every reachable state the holders, the waits and the
// wait-for graph agree with where the writers are; a lock let go goes to the
// writer waiting for it.

#include "deadlock/lock_order_model.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using lumo::LessonLine;
using lumo::LessonLock;
using lumo::LockOrderModel;
using lumo::LockScenario;
using lumo::ThreadLetter;
using Schedule = std::vector<ThreadLetter>;

constexpr ThreadLetter A = ThreadLetter::A;
constexpr ThreadLetter B = ThreadLetter::B;

constexpr std::array kScenarios{LockScenario::SameOrder, LockScenario::OppositeOrders,
                                LockScenario::TryEnter};
// Long enough for every writer to go round its program more than once.
constexpr int kScheduleSteps = 12;

std::string nameOf(LockScenario scenario) {
  switch (scenario) {
    case LockScenario::SameOrder: return "SameOrder";
    case LockScenario::OppositeOrders: return "OppositeOrders";
    case LockScenario::TryEnter: return "TryEnter";
  }
  return "?";
}

LockOrderModel played(LockScenario scenario, const Schedule& schedule) {
  LockOrderModel model(scenario);
  for (const ThreadLetter w : schedule) EXPECT_TRUE(model.step(w));
  return model;
}

// The locks a writer has taken and not let go before line, read off its
// program's lines: a take or a try passed took its lock.
std::set<LessonLock> heldBefore(LockScenario scenario, ThreadLetter w, std::size_t line) {
  std::set<LessonLock> held;
  const auto program = lumo::lockProgram(lumo::orderOf(scenario, w));
  for (std::size_t i = 0; i < line; ++i) {
    switch (program[i]) {
      case LessonLine::TakeQueue:
      case LessonLine::TryQueue: held.insert(LessonLock::Queue); break;
      case LessonLine::TakeTally: held.insert(LessonLock::Tally); break;
      case LessonLine::ReleaseQueue: held.erase(LessonLock::Queue); break;
      case LessonLine::ReleaseTally: held.erase(LessonLock::Tally); break;
      case LessonLine::DoPair: break;
    }
  }
  return held;
}

TEST(LockOrderModel, ProgramsListTheWritersLinesInTheirOrder) {
  const std::map<lumo::LockOrder, std::vector<std::string>> lines{
      {lumo::LockOrder::QueueThenTally,
       {"toma QueueLock", "toma TallyLock", "hace el par", "libera TallyLock", "libera QueueLock"}},
      {lumo::LockOrder::TallyThenQueue,
       {"toma TallyLock", "toma QueueLock", "hace el par", "libera QueueLock", "libera TallyLock"}},
      {lumo::LockOrder::TallyThenTryQueue,
       {"toma TallyLock", "intenta QueueLock", "hace el par", "libera QueueLock",
        "libera TallyLock"}}};
  for (const auto& [order, texts] : lines) {
    std::vector<std::string> shown;
    for (const LessonLine line : lumo::lockProgram(order))
      shown.emplace_back(lumo::lessonLineText(line));
    EXPECT_EQ(shown, texts);
  }
  EXPECT_EQ(lumo::orderOf(LockScenario::SameOrder, B), lumo::LockOrder::QueueThenTally);
  EXPECT_EQ(lumo::orderOf(LockScenario::OppositeOrders, B), lumo::LockOrder::TallyThenQueue);
  EXPECT_EQ(lumo::orderOf(LockScenario::TryEnter, B), lumo::LockOrder::TallyThenTryQueue);
  for (const LockScenario scenario : kScenarios)
    EXPECT_EQ(lumo::orderOf(scenario, A), lumo::LockOrder::QueueThenTally);
}

TEST(LockOrderModel, OppositeOrdersDeadlockInFourStepsEachHoldingWhatTheOtherWaitsFor) {
  const auto fewest = lumo::fewestStepsToDeadlock(LockScenario::OppositeOrders);
  ASSERT_TRUE(fewest.has_value());
  EXPECT_EQ(*fewest, (Schedule{A, B, A, B}));

  LockOrderModel model = played(LockScenario::OppositeOrders, *fewest);
  EXPECT_TRUE(model.deadlocked());
  EXPECT_TRUE(model.writer(A).waiting);
  EXPECT_EQ(model.next(A), LessonLine::TakeTally);
  EXPECT_TRUE(model.writer(B).waiting);
  EXPECT_EQ(model.next(B), LessonLine::TakeQueue);
  EXPECT_EQ(model.holder(LessonLock::Queue), A);
  EXPECT_EQ(model.holder(LessonLock::Tally), B);
  const std::vector<lumo::Cycle> cycles{{{1, 2}, {2, 1}}};  // A waits for 2, B for 1
  EXPECT_EQ(lumo::findCycles(model.waits()), cycles);

  // Neither can be stepped any more, and trying changes nothing.
  const LockOrderModel before = model;
  for (const ThreadLetter w : lumo::kThreadLetters) {
    EXPECT_FALSE(model.canStep(w));
    EXPECT_FALSE(model.step(w));
  }
  EXPECT_EQ(model.place, before.place);
  EXPECT_EQ(model.giveUps, before.giveUps);
}

TEST(LockOrderModel, SameOrderAndTryEnterReachNoDeadlock) {
  for (const LockScenario scenario : {LockScenario::SameOrder, LockScenario::TryEnter}) {
    SCOPED_TRACE(nameOf(scenario));
    for (const auto& state : lumo::reachableStates(scenario)) {
      EXPECT_FALSE(state.model.deadlocked());
      EXPECT_TRUE(lumo::findCycles(state.model.waits()).empty());
    }
    EXPECT_FALSE(lumo::fewestStepsToDeadlock(scenario).has_value());
  }
}

// Against every schedule of up to kScheduleSteps steps, played on its own:
// the walk holds every place one reaches, each of its schedules leads where
// it says, and the first deadlock any schedule meets is as near as the walk's.
TEST(LockOrderModel, TheWalkHoldsEveryPlaceAnyScheduleReaches) {
  for (const LockScenario scenario : kScenarios) {
    SCOPED_TRACE(nameOf(scenario));
    const auto reached = lumo::reachableStates(scenario);
    std::set<lumo::LockPlace> places;
    for (const auto& state : reached) {
      EXPECT_TRUE(places.insert(state.model.place).second) << "a place walked twice";
      EXPECT_EQ(played(scenario, state.moves).place, state.model.place);
    }

    std::vector<LockOrderModel> level{LockOrderModel(scenario)};
    std::optional<std::size_t> firstDeadlock;
    for (int steps = 1; steps <= kScheduleSteps; ++steps) {
      std::vector<LockOrderModel> nextLevel;
      for (const LockOrderModel& model : level) {
        for (const ThreadLetter w : lumo::kThreadLetters) {
          LockOrderModel child = model;
          if (!child.step(w)) continue;
          EXPECT_TRUE(places.contains(child.place));
          if (child.deadlocked() && !firstDeadlock) firstDeadlock = static_cast<std::size_t>(steps);
          nextLevel.push_back(child);
        }
      }
      level = std::move(nextLevel);
    }
    const auto fewest = lumo::fewestStepsToDeadlock(scenario);
    EXPECT_EQ(firstDeadlock, fewest ? std::optional(fewest->size()) : std::nullopt);
  }
}

TEST(LockOrderModel, EveryReachableStateKeepsHoldersAndWaitsTrue) {
  for (const LockScenario scenario : kScenarios) {
    SCOPED_TRACE(nameOf(scenario));
    for (const auto& state : lumo::reachableStates(scenario)) {
      const LockOrderModel& model = state.model;
      SCOPED_TRACE(testing::PrintToString(state.moves));
      EXPECT_EQ(!lumo::findCycles(model.waits()).empty(), model.deadlocked());

      // A lock is held by the one writer whose program has taken it, never
      // by both, and free when neither has.
      for (const LessonLock lock : lumo::kLessonLocks) {
        std::optional<ThreadLetter> inside;
        for (const ThreadLetter w : lumo::kThreadLetters) {
          if (!heldBefore(scenario, w, model.writer(w).line).contains(lock)) continue;
          EXPECT_FALSE(inside.has_value())
              << "both writers have taken lock " << static_cast<int>(lock);
          inside = w;
        }
        EXPECT_EQ(model.holder(lock), inside);
      }

      // A waiting writer stands at a take of the lock the other holds.
      for (const ThreadLetter w : lumo::kThreadLetters) {
        if (!model.writer(w).waiting) continue;
        const LessonLine line = model.next(w);
        ASSERT_TRUE(line == LessonLine::TakeQueue || line == LessonLine::TakeTally);
        const LessonLock lock =
            line == LessonLine::TakeQueue ? LessonLock::Queue : LessonLock::Tally;
        EXPECT_EQ(model.holder(lock), otherThread(w));
      }
    }
  }
}

// Same order: B waits for QueueLock behind A; A letting TallyLock go frees
// it, and letting QueueLock go hands it to B, which moves past its take.
TEST(LockOrderModel, AReleaseHandsTheLockToTheWriterWaitingForIt) {
  LockOrderModel model = played(LockScenario::SameOrder, {A, B});
  EXPECT_TRUE(model.writer(B).waiting);
  EXPECT_EQ(model.writer(B).line, 0u);

  for (const ThreadLetter w : {A, A, A}) ASSERT_TRUE(model.step(w));  // TallyLock, pair, let go
  EXPECT_FALSE(model.holder(LessonLock::Tally).has_value());
  EXPECT_TRUE(model.writer(B).waiting);

  ASSERT_TRUE(model.step(A));  // libera QueueLock
  EXPECT_EQ(model.writer(A).line, 0u);
  EXPECT_EQ(model.holder(LessonLock::Queue), B);
  EXPECT_FALSE(model.writer(B).waiting);
  EXPECT_EQ(model.next(B), LessonLine::TakeTally);

  ASSERT_TRUE(model.step(A));  // A now waits behind B
  EXPECT_TRUE(model.writer(A).waiting);
  EXPECT_FALSE(model.deadlocked());
}

// TryEnter: B holds TallyLock, A holds QueueLock and waits for TallyLock; B's
// try finds QueueLock held, so in that one step B lets TallyLock go to A,
// counts a give-up and starts over.
TEST(LockOrderModel, AFailedTryGivesTallyLockToTheWaitingWriterAndStartsOver) {
  LockOrderModel model = played(LockScenario::TryEnter, {A, B, A});
  EXPECT_TRUE(model.writer(A).waiting);
  EXPECT_EQ(model.next(B), LessonLine::TryQueue);

  ASSERT_TRUE(model.step(B));
  EXPECT_EQ(model.giveUps, 1);
  EXPECT_EQ(model.writer(B).line, 0u);
  EXPECT_FALSE(model.writer(B).waiting);
  EXPECT_FALSE(model.writer(A).waiting);
  EXPECT_EQ(model.next(A), LessonLine::DoPair);
  EXPECT_EQ(model.holder(LessonLock::Queue), A);
  EXPECT_EQ(model.holder(LessonLock::Tally), A);

  // With QueueLock free, the try takes it.
  model = played(LockScenario::TryEnter, {B, B});
  EXPECT_EQ(model.giveUps, 0);
  EXPECT_EQ(model.holder(LessonLock::Queue), B);
  EXPECT_EQ(model.next(B), LessonLine::DoPair);
}

}  // namespace
