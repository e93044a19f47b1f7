// The step race's plain model and its walk: without the lock, the fewest
// steps the walk finds to an overwritten and to a torn row damage the real
// race's table so after exactly that many steps and not before; with the
// lock no schedule damages a row, and the window has a reason to say.

#include "step_race/race_model.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>

#include "shared_state/row_state.h"
#include "step_race/step_program.h"
#include "step_race/step_race.h"

namespace {

using lumo::QueueDamage;
using lumo::RaceDamageGoal;
using lumo::RaceStep;
using lumo::StepRace;

struct GoalCase {
  const char* name;
  RaceDamageGoal goal;
  int QueueDamage::*rowsSo;  // the count of rows damaged as the goal asks
  // Counted by hand from the programs: a torn row takes A's draw, its three
  // copies and its current (5), B's draw and copy of C0 (2) and A's write of
  // C0 (1); an overwritten row, A's read whole (5), B's draw and three
  // copies (4) and A's three writes (3).
  std::size_t fewest;
};

constexpr std::array kGoals{
    GoalCase{"Torn", RaceDamageGoal::Torn, &QueueDamage::torn, 8},
    GoalCase{"Overwritten", RaceDamageGoal::Overwritten, &QueueDamage::overwritten, 12},
};

TEST(RaceModel, TheFewestStepsToEachGoalDamageTheRealTableOnlyAtTheLastStep) {
  constexpr bool kUnlocked = false;
  for (const GoalCase& c : kGoals) {
    SCOPED_TRACE(c.name);
    const auto schedule = lumo::fewestStepsTo(c.goal, kUnlocked);
    ASSERT_TRUE(schedule.has_value());
    EXPECT_EQ(schedule->size(), c.fewest);
    EXPECT_EQ(lumo::fewestStepCount(c.goal, kUnlocked), schedule->size());
    EXPECT_EQ(lumo::whyUnreachable(c.goal, kUnlocked), std::nullopt);

    StepRace race;
    lumo::RaceModel model(kUnlocked);
    for (std::size_t taken = 0; taken < schedule->size(); ++taken) {
      EXPECT_EQ(race.damageMade().*c.rowsSo, 0) << "reached before step " << taken + 1;
      const RaceStep& step = (*schedule)[taken];
      // A row is chosen exactly for the draws.
      ASSERT_EQ(step.row != RaceStep::kNoRow, race.next(step.writer) == lumo::StepLine::Draw);
      if (step.row != RaceStep::kNoRow) race.choose(step.row);
      ASSERT_EQ(race.step(step.writer), StepRace::Answer::Moved);
      ASSERT_TRUE(model.step(lumo::slotOf(step.writer), step.row));
      EXPECT_EQ(model.damage(), race.damageMade()) << "after step " << taken + 1;
    }
    EXPECT_GT(race.damageMade().*c.rowsSo, 0);
  }
}

TEST(RaceModel, WithTheLockNoScheduleReachesEitherGoal) {
  constexpr bool kLocked = true;
  for (const GoalCase& c : kGoals) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lumo::fewestStepsTo(c.goal, kLocked), std::nullopt);
    EXPECT_EQ(lumo::fewestStepCount(c.goal, kLocked), std::nullopt);
    const auto why = lumo::whyUnreachable(c.goal, kLocked);
    ASSERT_TRUE(why.has_value());
    EXPECT_TRUE(why->starts_with("Imposible con QueueLock: ")) << *why;
    EXPECT_EQ(why->find('\n'), std::string::npos) << *why;
  }
}

}  // namespace
