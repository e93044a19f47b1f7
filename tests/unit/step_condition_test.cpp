// The producer-consumer lesson step by step on real threads, a real lock and
// real condition variables: every state the plain model can reach, played
// on the real threads by the model's own moves, shows the same lines,
// sleepers, holder, buffer and lock line; the fewest moves really leave a
// consumer taking from the empty buffer, or all three really asleep, and
// undo, reset and ending free them.

#include "condition/step_condition.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "condition/condition_model.h"

namespace {

using lumo::BufferProgramLine;
using lumo::ConditionGoal;
using lumo::ConditionModel;
using lumo::ConditionMove;
using lumo::ConditionSettings;
using lumo::StepCondition;
using lumo::ThreadLetter;
using Answer = StepCondition::Answer;

constexpr ThreadLetter A = ThreadLetter::A;
constexpr ThreadLetter C = ThreadLetter::C;

// A step on a machine slowed down by sanitizers still ends well within this.
constexpr std::chrono::milliseconds kPatientStep{30'000};

std::string described(const std::vector<ConditionMove>& moves) {
  std::string text;
  for (const ConditionMove m : moves) text += "ABCP"[static_cast<int>(m)];
  return text.empty() ? "(ningún paso)" : text;
}

// What a move the model can make answers on the real threads.
Answer expectedAnswer(ConditionModel before, ConditionMove m) {
  if (m == ConditionMove::WakeSpuriously) return Answer::Moved;
  const ThreadLetter t = lumo::stepperOf(m);
  before.move(m);
  if (before.thread(t).waitsForLock) return Answer::WaitsForLock;
  return before.thread(t).asleep ? Answer::Sleeps : Answer::Moved;
}

// The two challenges' settings, and one with every notify waking all; the
// fixes' other settings change only which lines the same code runs.
const ConditionSettings kPlayedSettings[] = {
    {},
    {.whileLoop = true, .oneCondition = true},
    {.whileLoop = true, .oneCondition = true, .notifyAll = true},
};

TEST(StepCondition, EveryStateTheModelReachesIsWhatTheRealThreadsShow) {
  for (const ConditionSettings& settings : kPlayedSettings) {
    for (const lumo::ConditionReached& state : lumo::reachableConditionStates(settings)) {
      SCOPED_TRACE(described(state.moves) + (settings.whileLoop ? " while" : " if") +
                   (settings.oneCondition ? " una" : " dos") +
                   (settings.notifyAll ? " notify_all" : ""));
      StepCondition real(settings, kPatientStep);
      ConditionModel model(settings);
      for (const ConditionMove m : state.moves) {
        ASSERT_EQ(real.move(m), expectedAnswer(model, m));
        ASSERT_TRUE(model.move(m));
      }
      lumo::ConditionPlace expected = model.place;
      EXPECT_EQ(real.lockQueued(), static_cast<int>(expected.lockLine.size()));
      expected.lockLine.clear();
      EXPECT_EQ(real.place(), expected);
      ASSERT_EQ(real.taken().size(), state.moves.size());
    }
  }
}

TEST(StepCondition, TheFewestMovesReachEachGoalOnTheRealThreads) {
  StepCondition steps({}, kPatientStep);
  const auto emptyTake = lumo::fewestMovesTo(ConditionGoal::EmptyTake, {});
  ASSERT_TRUE(emptyTake.has_value());
  for (const ConditionMove m : *emptyTake) steps.move(m);
  EXPECT_TRUE(steps.place().emptyTake);
  EXPECT_EQ(steps.taken().back(), (StepCondition::Taken{.move = ConditionMove::StepA,
                                                        .thread = A,
                                                        .line = BufferProgramLine::Move,
                                                        .emptyTake = true}));

  const ConditionSettings oneCondition{.whileLoop = true, .oneCondition = true};
  steps.setSettings(oneCondition);
  const auto allAsleep = lumo::fewestMovesTo(ConditionGoal::AllAsleep, oneCondition);
  ASSERT_TRUE(allAsleep.has_value());
  for (const ConditionMove m : *allAsleep) steps.move(m);
  for (const auto& thread : steps.place().threads) EXPECT_TRUE(thread.asleep);
  EXPECT_EQ(steps.move(ConditionMove::StepC), Answer::Asleep);
  EXPECT_EQ(steps.taken().size(), allAsleep->size()) << "a step refused is no step";

  ASSERT_TRUE(steps.undo());
  EXPECT_FALSE(steps.place().threads[1].asleep) << "undone, B's last step is not taken";
  EXPECT_EQ(steps.taken().size(), allAsleep->size() - 1);
  steps.reset();
  EXPECT_EQ(steps.place(), lumo::ConditionPlace{});
  EXPECT_EQ(steps.move(ConditionMove::WakeSpuriously), Answer::NobodyAsleep);
  EXPECT_FALSE(steps.undo()) << "nothing to undo after a reset";
}

// Asleep or in the lock's line, the threads end when the scenario does.
TEST(StepCondition, EndingFreesSleepersAndThoseInTheLocksLine) {
  const ConditionSettings oneCondition{.whileLoop = true, .oneCondition = true};
  const auto allAsleep = lumo::fewestMovesTo(ConditionGoal::AllAsleep, oneCondition);
  ASSERT_TRUE(allAsleep.has_value());
  auto asleep = std::make_unique<StepCondition>(oneCondition, kPatientStep);
  for (const ConditionMove m : *allAsleep) asleep->move(m);
  auto queued = std::make_unique<StepCondition>(ConditionSettings{}, kPatientStep);
  ASSERT_EQ(queued->move(lumo::stepOf(C)), Answer::Moved);
  ASSERT_EQ(queued->move(lumo::stepOf(A)), Answer::WaitsForLock);
  ASSERT_EQ(queued->move(lumo::stepOf(ThreadLetter::B)), Answer::WaitsForLock);
  EXPECT_EQ(queued->lockQueued(), 2);
  auto ended = std::async(std::launch::async, [&] {
    asleep.reset();
    queued.reset();
  });
  EXPECT_EQ(ended.wait_for(kPatientStep), std::future_status::ready);
}

}  // namespace
