// A traced run's writers find each row's first damage since the refill
// once, on a thread whose write-back left it, naming the other writer whose
// copy it carried; locked writers alone find none, and a refill lets every
// row be found again.

#include "shared_state/first_damage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "free_run_writers.h"
#include "shared_state/row_state.h"

namespace {

struct Found {
  std::uint32_t thread = 0;  // the finder's rt::threadNumber()
  rt::capture::RowDamage damage;
};

class FirstDamages : public FreeRunAccounts {
 protected:
  // Rounds of two unlocked writers until every row has been found damaged.
  static constexpr int kMostRoundsToFindAll = 4000;

  void SetUp() override {
    FreeRunAccounts::SetUp();
    captureWriters_ = true;
    found();  // what earlier tests left in the rings
    lumo::watchFirstDamages(true);
  }
  void TearDown() override {
    lumo::watchFirstDamages(false);
    FreeRunAccounts::TearDown();
  }

  // The first damages every capture recorded since the last look.
  static std::vector<Found> found() {
    std::vector<Found> all;
    for (const auto& capture : rt::capture::allCaptures()) {
      std::vector<rt::capture::Event> events;
      capture->ring().take(events);
      for (const rt::capture::Event& event : events)
        if (event.kind == rt::capture::Kind::RowDamaged)
          all.push_back({capture->thread(), rt::capture::rowDamageOf(event)});
    }
    return all;
  }

  static std::uint32_t threadOfCapture(std::uint32_t number) {
    for (const auto& capture : rt::capture::allCaptures())
      if (capture->number() == number) return capture->thread();
    return 0;
  }

  static std::set<int> damagedRows() {
    std::set<int> rows;
    for (int row = 1; row <= lumo::kQueueRows; ++row)
      if (lumo::rowStateAt(lumo::GlobalQueue, row) != lumo::RowState::Own) rows.insert(row);
    return rows;
  }
};

TEST_F(FirstDamages, EachDamagedRowIsFoundOnceNamingTheOtherWriter) {
  const Writers writers = damageRows(0, 2);
  const std::vector<Found> firsts = found();
  const auto refills = static_cast<std::uint32_t>(lumo::lastRefill().refills);
  std::map<int, int> timesFound;
  int namingTheOther = 0;
  for (const Found& f : firsts) {
    SCOPED_TRACE(f.damage.row);
    ++timesFound[f.damage.row];
    EXPECT_EQ(f.damage.refill, refills);
    EXPECT_THAT(writers.unlocked, testing::Contains(f.thread));
    if (f.damage.other == 0) continue;
    ++namingTheOther;
    EXPECT_THAT(writers.unlocked, testing::Contains(threadOfCapture(f.damage.other)));
    EXPECT_NE(threadOfCapture(f.damage.other), f.thread);
    EXPECT_GT(f.damage.otherPair, 0u);
  }
  for (const auto& [row, times] : timesFound) EXPECT_EQ(times, 1) << "row " << row;
  for (const int row : damagedRows()) EXPECT_TRUE(timesFound.contains(row)) << "row " << row;
  EXPECT_GT(namingTheOther, 0);
}

TEST_F(FirstDamages, ARefillLetsEveryRowBeFoundAgain) {
  damageRows(0, 2);
  EXPECT_THAT(found(), testing::Not(testing::IsEmpty()));
  lumo::refillGlobalQueue();
  damageRows(0, 2);
  const std::vector<Found> again = found();
  ASSERT_THAT(again, testing::Not(testing::IsEmpty()));
  for (const Found& f : again)
    EXPECT_EQ(f.damage.refill, static_cast<std::uint32_t>(lumo::lastRefill().refills));
}

TEST_F(FirstDamages, LockedWritersAloneFindNone) {
  runWriters(3, 0, kPairsPerRound, captureWriters_);
  EXPECT_THAT(found(), testing::IsEmpty());
}

// Recording makes every pair several times dearer: a traced run has the
// queue record only while some row's first damage is still to be found.
TEST_F(FirstDamages, TheQueueRecordsOnlyWhileARowIsLeftToFind) {
  rt::RecordQueue::setRecording(false);  // the learner's switch off: the trace's need alone
  EXPECT_TRUE(rt::RecordQueue::recording()) << "every row is still to be found";
  for (int round = 0; round < kMostRoundsToFindAll && rt::RecordQueue::recording(); ++round)
    runWriters(0, 2, kPairsPerRound, captureWriters_);
  EXPECT_FALSE(rt::RecordQueue::recording());
  std::set<int> rows;
  for (const Found& f : found()) rows.insert(f.damage.row);
  EXPECT_EQ(rows.size(), static_cast<std::size_t>(lumo::kQueueRows));

  lumo::refillGlobalQueue();
  EXPECT_TRUE(rt::RecordQueue::recording()) << "a refill lets every row be found again";
  EXPECT_FALSE(rt::RecordQueue::recordingSwitchedOn()) << "the learner's switch stays as set";
  lumo::watchFirstDamages(false);
  EXPECT_FALSE(rt::RecordQueue::recording()) << "no trace, no need";
}

TEST_F(FirstDamages, NoneAreLookedForOutsideATrace) {
  lumo::watchFirstDamages(false);
  damageRows(0, 2);
  EXPECT_THAT(found(), testing::IsEmpty());
}

}  // namespace
