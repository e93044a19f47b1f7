// The step-by-step race: real writer threads, moved one step at a time,
// leave the table, the buffer and the current entry exactly where a plain
// sequential model of the same steps leaves them; the lock keeps every row
// whole; undo replays to the same bytes; a step that does not end in time
// is reported and the race goes on.

#include "step_race/step_race.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <random>
#include <vector>

#include "shared_state/row_state.h"
#include "step_race/race_model.h"

namespace {

using lumo::kThreadLetters;
using lumo::RaceModel;
using lumo::slotOf;
using lumo::StepLine;
using lumo::StepRace;
using lumo::ThreadLetter;
using Answer = StepRace::Answer;
using namespace std::chrono_literals;

constexpr int kOrders = 1000;
constexpr int kLongestOrder = 30;
constexpr int kUndoRounds = 100;

// Everything a step can change, as bytes.
struct Snapshot {
  std::array<lumo::Record, StepRace::kRows> rows{};
  lumo::Record buffer{};
  int current = 0;
  bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const StepRace& race) {
  Snapshot s;
  for (int row = 1; row <= StepRace::kRows; ++row)
    EXPECT_TRUE(race.table().peek(row, s.rows[static_cast<std::size_t>(row - 1)]));
  race.table().getBuffer(0, s.buffer);
  s.current = race.table().current();
  return s;
}

Snapshot snapshot(const RaceModel& model) {
  return {model.rows, model.buffer, model.current};
}

int damagedRows(const StepRace& race) {
  return lumo::countDamage(race.table()).damaged();
}

// Takes a step of writer on both, choosing row for a draw; checks the
// answer against the model's.
void stepBoth(StepRace& race, RaceModel& model, ThreadLetter writer, int row) {
  const std::size_t w = slotOf(writer);
  if (model.next(w) == StepLine::Draw && !model.writers[w].waiting) race.choose(row);
  const bool lockHeld = model.next(w) == StepLine::Wait && model.holder && *model.holder != w;
  const bool moves = model.step(w, row);
  const Answer answer = race.step(writer);
  if (!moves)
    EXPECT_EQ(answer, Answer::CannotMove);
  else
    EXPECT_EQ(answer, lockHeld ? Answer::WaitsForLock : Answer::Moved);
}

void expectSame(const StepRace& race, const RaceModel& model) {
  ASSERT_EQ(snapshot(race), snapshot(model));
  for (ThreadLetter writer : kThreadLetters)
    ASSERT_EQ(race.next(writer), model.next(slotOf(writer)));
}

class RandomOrders : public testing::TestWithParam<bool> {};

TEST_P(RandomOrders, EveryStepLeavesWhatTheSequentialModelLeaves) {
  const bool locked = GetParam();
  std::mt19937 order(locked ? 2024 : 1968);
  StepRace race;
  race.setLocked(locked);
  int ordersDamaging = 0;
  for (int n = 0; n < kOrders; ++n) {
    race.reset();
    RaceModel model(locked);
    expectSame(race, model);
    const int length = std::uniform_int_distribution(1, kLongestOrder)(order);
    bool damaged = false;
    for (int s = 0; s < length; ++s) {
      const auto writer = kThreadLetters[std::uniform_int_distribution(0, 1)(order)];
      stepBoth(race, model, writer, std::uniform_int_distribution(1, StepRace::kRows)(order));
      expectSame(race, model);
      if (locked) {
        ASSERT_EQ(damagedRows(race), 0) << "order " << n << ", step " << s;
      }
      damaged = damaged || damagedRows(race) > 0;
      if (testing::Test::HasFatalFailure()) return;
    }
    ordersDamaging += damaged ? 1 : 0;
  }
  // The orders are varied enough to damage rows when nothing guards them.
  if (!locked) {
    EXPECT_GT(ordersDamaging, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(StepRace, RandomOrders, testing::Bool(),
                         [](const auto& info) { return info.param ? "Locked" : "Unlocked"; });

TEST(StepRace, UndoThenTheSameStepGivesTheSameBytesEveryTime) {
  std::mt19937 order(77);
  StepRace race;
  for (int round = 0; round < kUndoRounds; ++round) {
    race.setLocked(round % 2 == 1);
    const int length = std::uniform_int_distribution(1, kLongestOrder)(order);
    for (int s = 0; s < length; ++s) {
      if (std::uniform_int_distribution(0, 2)(order) == 0)
        race.choose(std::uniform_int_distribution(1, StepRace::kRows)(order));
      race.step(kThreadLetters[std::uniform_int_distribution(0, 1)(order)]);
    }
    const Snapshot after = snapshot(race);
    const std::vector<StepRace::Taken> taken = race.taken();
    ASSERT_FALSE(taken.empty());
    ASSERT_TRUE(race.undo());
    ASSERT_EQ(race.taken().size(), taken.size() - 1);
    // The same step: a draw takes the row it drew before.
    if (taken.back().line == StepLine::Draw) race.choose(taken.back().row);
    race.step(taken.back().writer);
    ASSERT_EQ(snapshot(race), after) << "round " << round;
    ASSERT_EQ(race.taken().size(), taken.size());
    for (std::size_t i = 0; i < taken.size(); ++i) {
      if (!taken[i].chosen) {
        ASSERT_EQ(race.taken()[i].row, taken[i].row);
      }
    }
  }
}

TEST(StepRace, UndoWithNothingTakenChangesNothing) {
  StepRace race;
  const Snapshot filled = snapshot(race);
  EXPECT_FALSE(race.undo());
  EXPECT_EQ(snapshot(race), filled);
  EXPECT_TRUE(race.taken().empty());
}

TEST(StepRace, AWriterWaitingForTheLockCannotMoveUntilItIsLetIn) {
  StepRace race;
  race.setLocked(true);
  ASSERT_EQ(race.step(ThreadLetter::A), Answer::Moved);
  EXPECT_EQ(race.lockHolder(), ThreadLetter::A);
  ASSERT_EQ(race.step(ThreadLetter::B), Answer::WaitsForLock);
  EXPECT_EQ(race.standing(ThreadLetter::B), StepRace::Standing::WaitingForLock);
  const Snapshot before = snapshot(race);
  EXPECT_EQ(race.step(ThreadLetter::B), Answer::CannotMove);
  EXPECT_EQ(snapshot(race), before);
  // A runs its whole pair to the release, which lets B in.
  while (race.next(ThreadLetter::A) != StepLine::Release)
    ASSERT_EQ(race.step(ThreadLetter::A), Answer::Moved);
  ASSERT_EQ(race.step(ThreadLetter::A), Answer::Moved);
  EXPECT_TRUE(race.taken().back().letIn);
  EXPECT_EQ(race.lockHolder(), ThreadLetter::B);
  EXPECT_EQ(race.standing(ThreadLetter::B), StepRace::Standing::AtLine);
  EXPECT_EQ(race.next(ThreadLetter::B), StepLine::Draw);
  EXPECT_EQ(race.step(ThreadLetter::A), Answer::WaitsForLock);
}

// A draw that blocks until the test lets it go: the step cannot end in time.
class HeldDraw {
 public:
  int draw() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return released_; });
    return 2;
  }
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool released_ = false;
};

TEST(StepRace, AStepThatDoesNotEndInTimeIsReportedAndRecordedWhenItEnds) {
  HeldDraw held;
  StepRace race([&] { return held.draw(); }, 50ms);
  ASSERT_EQ(race.step(ThreadLetter::A), Answer::Late);
  EXPECT_EQ(race.standing(ThreadLetter::A), StepRace::Standing::Moving);
  EXPECT_EQ(race.step(ThreadLetter::A), Answer::StillMoving);
  EXPECT_TRUE(race.taken().empty());
  // The other writer is not held back by it.
  race.choose(3);
  ASSERT_EQ(race.step(ThreadLetter::B), Answer::Moved);
  held.release();
  Answer answer = Answer::StillMoving;
  for (auto deadline = std::chrono::steady_clock::now() + 60s;
       answer == Answer::StillMoving && std::chrono::steady_clock::now() < deadline;)
    answer = race.step(ThreadLetter::A);
  ASSERT_EQ(answer, Answer::Moved);
  ASSERT_EQ(race.taken().size(), 3u);
  EXPECT_EQ(race.taken()[1].line, StepLine::Draw);
  EXPECT_EQ(race.taken()[1].row, 2);
  EXPECT_EQ(race.taken()[2].line, StepLine::CopyC0);
}

// A replay starts the race from a row damaged already: the row stays so
// through undo, reset and the lock's switch, and only damage the steps
// make counts towards the race's goal.
TEST(StepRace, AStartWithADamagedRowKeepsItAndCountsOnlyTheStepsDamage) {
  StepRace::Start start = StepRace::filledStart();
  start[1] = {2, 3, 3};  // row 2 holds its own C0, and row 3's C1 and C2
  StepRace race;
  race.setStart(start);
  const Snapshot started = snapshot(race);
  EXPECT_EQ(lumo::rowStateAt(race.table(), 2), lumo::RowState::Torn);
  EXPECT_EQ(lumo::countDamage(race.table()).torn, 1);
  EXPECT_EQ(race.damageMade().damaged(), 0);

  const auto tearing = lumo::fewestStepsTo(lumo::RaceDamageGoal::Torn, false);
  ASSERT_TRUE(tearing.has_value());
  for (const lumo::RaceStep& step : *tearing) {
    if (step.row != lumo::RaceStep::kNoRow) race.choose(step.row);
    ASSERT_EQ(race.step(step.writer), Answer::Moved);
  }
  EXPECT_GT(race.damageMade().damaged(), 0);
  while (race.undo()) {
  }
  EXPECT_EQ(snapshot(race), started);
  race.setLocked(true);
  EXPECT_EQ(race.start(), start);
  EXPECT_EQ(snapshot(race), started);

  race.setStart(StepRace::filledStart());
  EXPECT_EQ(lumo::countDamage(race.table()).damaged(), 0);
}

}  // namespace
