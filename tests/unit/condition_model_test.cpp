// The producer-consumer lesson's step model: an `if` consumer woken without
// a notify takes from the empty buffer in seven moves, and "while" makes
// that unreachable; with "while" and one condition the classic schedule
// leaves all three asleep, and two conditions, notify_all or `if` make that
// unreachable; in every reachable state the lock, its line and the sleepers
// agree with where the threads are.

#include "condition/condition_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using lumo::BufferProgramLine;
using lumo::BufferWait;
using lumo::ConditionGoal;
using lumo::ConditionModel;
using lumo::ConditionMove;
using lumo::ConditionSettings;
using lumo::ThreadLetter;

constexpr ThreadLetter A = ThreadLetter::A;
constexpr ThreadLetter B = ThreadLetter::B;
constexpr ThreadLetter C = ThreadLetter::C;

std::string movesText(const std::vector<ConditionMove>& moves) {
  std::string text;
  for (const ConditionMove m : moves) text += "ABCP"[static_cast<int>(m)];
  return text;
}

std::vector<ConditionMove> movesOf(const std::string& text) {
  std::vector<ConditionMove> moves;
  for (const char c : text)
    moves.push_back(static_cast<ConditionMove>(std::string("ABCP").find(c)));
  return moves;
}

struct GoalCase {
  const char* name;
  ConditionSettings settings;
  std::optional<std::string> emptyTake, allAsleep;  // the fewest moves; none: unreachable
};

// Each fix takes away exactly the goal it fixes.
const GoalCase kGoalCases[] = {
    {"IfTwoConditions", {}, "AAAPAAA", std::nullopt},
    {"IfOneCondition", {.oneCondition = true}, "AAAPAAA", std::nullopt},
    {"IfNotifyAll", {.notifyAll = true}, "AAAPAAA", std::nullopt},
    {"WhileTwoConditions", {.whileLoop = true}, std::nullopt, std::nullopt},
    {"WhileOneCondition",
     {.whileLoop = true, .oneCondition = true},
     std::nullopt,
     "AAABBBCCCCACCACCAAAAAAABBBB"},
    {"WhileOneConditionNotifyAll",
     {.whileLoop = true, .oneCondition = true, .notifyAll = true},
     std::nullopt,
     std::nullopt},
};

class ConditionGoals : public testing::TestWithParam<GoalCase> {};

TEST_P(ConditionGoals, TheSearchFindsTheFewestMovesOrNone) {
  const GoalCase& c = GetParam();
  for (const auto& [goal, expected] : {std::pair{ConditionGoal::EmptyTake, c.emptyTake},
                                       std::pair{ConditionGoal::AllAsleep, c.allAsleep}}) {
    const auto fewest = lumo::fewestMovesTo(goal, c.settings);
    ASSERT_EQ(fewest.has_value(), expected.has_value()) << static_cast<int>(goal);
    if (!fewest) continue;
    EXPECT_EQ(fewest->size(), expected->size()) << movesText(*fewest);
    // The schedule written here reaches the goal too, and not sooner.
    ConditionModel model(c.settings);
    const std::vector<ConditionMove> moves = movesOf(*expected);
    for (std::size_t i = 0; i < moves.size(); ++i) {
      EXPECT_FALSE(model.reached(goal)) << "before move " << i;
      ASSERT_TRUE(model.move(moves[i])) << "move " << i;
    }
    EXPECT_TRUE(model.reached(goal));
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, ConditionGoals, testing::ValuesIn(kGoalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The schedule that puts everyone to sleep, told as the lesson tells it.
TEST(ConditionModel, OneConditionWakesAConsumerInsteadOfTheProducer) {
  ConditionModel model({.whileLoop = true, .oneCondition = true});
  const auto play = [&](const std::string& moves) {
    for (const ConditionMove m : movesOf(moves)) ASSERT_TRUE(model.move(m));
  };
  play("AAABBB");
  EXPECT_EQ(model.place.sleepers[lumo::sleepersSlot(BufferWait::Items)], (std::vector{A, B}))
      << "both consumers sleep on condición";
  EXPECT_FALSE(model.step(A)) << "asleep, A cannot step";
  play("CCCC");  // C takes the lock, looks, puts, and its notify wakes A
  EXPECT_EQ(model.place.count, 1);
  EXPECT_FALSE(model.thread(A).asleep);
  EXPECT_EQ(model.thread(A).line, BufferProgramLine::Woken);
  play("ACCACC");  // A is woken; C lets go, A waits for the lock C takes again, C sleeps on full
  EXPECT_TRUE(model.thread(C).asleep);
  EXPECT_EQ(model.place.holder, A) << "C's sleep let A in";
  play("AAAA");  // A looks again, takes the item, and its notify wakes B, not C
  EXPECT_EQ(model.place.count, 0);
  EXPECT_FALSE(model.thread(B).asleep);
  EXPECT_TRUE(model.thread(C).asleep);
  play("AAABBBB");
  EXPECT_TRUE(model.allAsleep());
  EXPECT_FALSE(model.place.emptyTake);
  EXPECT_EQ(model.spuriousWakee(), A) << "a spurious wake-up wakes the first of A, B, C asleep";
}

// The lock goes to those queued for it in the order they queued.
TEST(ConditionModel, TheLockGoesToItsLineOldestFirst) {
  ConditionModel model({});
  ASSERT_TRUE(model.step(C));
  ASSERT_TRUE(model.step(B));
  ASSERT_TRUE(model.step(A));
  EXPECT_EQ(model.place.lockLine, (std::vector{B, A}));
  EXPECT_FALSE(model.step(A)) << "waiting for the lock, A cannot step";
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(model.step(C));  // looks, puts, notifies, lets go
  EXPECT_EQ(model.place.holder, B);
  EXPECT_EQ(model.thread(B).line, BufferProgramLine::Check);
  EXPECT_EQ(model.place.lockLine, std::vector{A});
}

// Whatever the schedule, the lock is held by exactly the one thread past its
// take, those queued wait at a take, and the sleepers are asleep at Woken.
TEST(ConditionModel, EveryReachableStateAgreesWithItself) {
  for (const GoalCase& c : kGoalCases) {
    for (const auto& reached : lumo::reachableConditionStates(c.settings)) {
      const ConditionModel& model = reached.model;
      SCOPED_TRACE(std::string(c.name) + " " + movesText(reached.moves));
      int holders = 0, sleeping = 0;
      for (const ThreadLetter t : lumo::kThreeThreadLetters) {
        const auto& state = model.thread(t);
        const bool inside = !state.waitsForLock && state.line != BufferProgramLine::TakeLock &&
                            state.line != BufferProgramLine::Woken &&
                            state.line != BufferProgramLine::Retake;
        holders += inside;
        EXPECT_EQ(model.place.holder == t, inside);
        const bool queued = std::ranges::count(model.place.lockLine, t) == 1;
        EXPECT_EQ(queued, state.waitsForLock);
        const BufferWait on = lumo::sleepsOn(t, c.settings);
        const auto& sleepers = model.place.sleepers[lumo::sleepersSlot(on)];
        EXPECT_EQ(std::ranges::count(sleepers, t) == 1, state.asleep);
        if (state.asleep) {
          EXPECT_EQ(state.line, BufferProgramLine::Woken);
        }
        sleeping += state.asleep;
      }
      EXPECT_LE(holders, 1);
      EXPECT_GE(model.place.count, 0);
      EXPECT_LE(model.place.count, lumo::kSteppedSlots);
      EXPECT_EQ(model.allAsleep(), sleeping == 3);
    }
  }
}

}  // namespace
