// While an unlocked writer runs, the writers find each row's first damage
// since the refill once, on a thread whose write-back left it, naming the
// other writer whose copy it carried, and keep it as it happened: frozen,
// whatever the row goes through later, told with both writers and every
// field's source, and played again as it ran. Locked writers alone find
// none and record nothing, and a refill lets every row be found again.

#include "shared_state/first_damage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iostream>
#include <map>
#include <optional>
#include <set>

#include "free_run_writers.h"
#include "race_account/account_text.h"
#include "race_account/replay_plan.h"
#include "shared_state/row_state.h"

namespace {

struct Found {
  std::uint32_t thread = 0;  // the finder's rt::threadNumber()
  rt::capture::RowDamage damage;
};

class FirstDamages : public FreeRunAccounts {
 protected:
  void SetUp() override {
    FreeRunAccounts::SetUp();
    captureWriters_ = true;
    found();  // what earlier tests left in the rings
    unlocked_.emplace(false);
    other_.emplace(false);
  }
  void TearDown() override {
    other_.reset();
    unlocked_.reset();
    FreeRunAccounts::TearDown();
  }

  // Two unlocked writers' windows, open: rows are watched while they live.
  std::optional<lumo::QueueWriting> unlocked_, other_;

  // Rounds of the writers until every row has had its first damage; the
  // writers of every round. The last rows take most of the rounds, and on a
  // busy machine, where the writers seldom run at once, many more of them.
  Writers findAll(int lockedWriters, int unlockedWriters) {
    Writers all;
    EXPECT_TRUE(eventually([&] {
      const Writers writers =
          runWriters(lockedWriters, unlockedWriters, kPairsPerRound, captureWriters_);
      all.locked.insert(all.locked.end(), writers.locked.begin(), writers.locked.end());
      all.unlocked.insert(all.unlocked.end(), writers.unlocked.begin(), writers.unlocked.end());
      return !lumo::firstDamagesWatched();
    })) << "every row found";
    return all;
  }

  // Every row's first damage kept since the last refill, by row.
  static std::map<int, lumo::FirstDamage> kept() {
    std::map<int, lumo::FirstDamage> all;
    for (int row = 1; row <= lumo::kQueueRows; ++row)
      if (std::optional<lumo::FirstDamage> first = lumo::firstDamageOf(row))
        all.emplace(row, std::move(*first));
    return all;
  }

  // The first damages every capture recorded since the last look.
  static std::vector<Found> found() {
    std::vector<Found> all;
    for (const auto& capture : rt::capture::allCaptures()) {
      std::vector<rt::capture::Event> events;
      capture->ring().take(events);
      for (const rt::capture::Event& event : events)
        if (event.kind == rt::capture::Kind::RowDamaged)
          all.push_back({capture->number(), rt::capture::rowDamageOf(event)});
    }
    return all;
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
    EXPECT_THAT(writers.unlocked, testing::Contains(f.damage.other));
    EXPECT_NE(f.damage.other, f.thread);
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

// Rows are watched only while an unlocked writer runs beside another: no
// other run can damage a row.
TEST_F(FirstDamages, LockedWritersOrALoneUnlockedOneFindNoneAndRecordNothing) {
  rt::RecordQueue::setRecording(false);
  other_.reset();
  unlocked_.reset();
  {
    const lumo::QueueWriting lockedA(true), lockedB(true);
    EXPECT_FALSE(lumo::firstDamagesWatched());
    EXPECT_FALSE(rt::RecordQueue::recording()) << "locked writers alone, nothing to find";
    runWriters(3, 0, kPairsPerRound, captureWriters_);
    EXPECT_THAT(found(), testing::IsEmpty());
    EXPECT_TRUE(kept().empty());
  }
  unlocked_.emplace(false);
  EXPECT_FALSE(rt::RecordQueue::recording()) << "one writer alone damages nothing";
  {
    const lumo::QueueWriting locked(true);
    EXPECT_TRUE(lumo::firstDamagesWatched());
    EXPECT_TRUE(rt::RecordQueue::recording()) << "a locked writer came beside it";
  }
  EXPECT_FALSE(rt::RecordQueue::recording()) << "alone again";
}

// Recording makes every pair several times dearer: a traced run has the
// queue record only while some row's first damage is still to be found.
TEST_F(FirstDamages, TheQueueRecordsOnlyWhileARowIsLeftToFind) {
  rt::RecordQueue::setRecording(false);  // the learner's switch off: the trace's need alone
  EXPECT_TRUE(rt::RecordQueue::recording()) << "every row is still to be found";
  EXPECT_TRUE(eventually([&] {
    runWriters(0, 2, kPairsPerRound, captureWriters_);
    return !rt::RecordQueue::recording();
  }));
  std::set<int> rows;
  for (const Found& f : found()) rows.insert(f.damage.row);
  EXPECT_EQ(rows.size(), static_cast<std::size_t>(lumo::kQueueRows));

  lumo::refillGlobalQueue();
  EXPECT_TRUE(rt::RecordQueue::recording()) << "a refill lets every row be found again";
  EXPECT_FALSE(rt::RecordQueue::recordingSwitchedOn()) << "the learner's switch stays as set";
  other_.reset();
  unlocked_.reset();
  EXPECT_FALSE(rt::RecordQueue::recording()) << "the unlocked writers gone, no need";
}

// Two unlocked writers, then one beside two locked ones: every row's first
// damage is kept with the bytes of that moment, and its account names, for
// nearly every row, every field's source and both writers that shared the
// buffer, and says when a source row was damaged already; later rounds
// change none of it, and a refill forgets it.
TEST_F(FirstDamages, EveryRowsFirstDamageIsKeptAsItHappenedAndToldWhole) {
  struct Run {
    const char* name;
    int locked, unlocked;
  };
  for (const Run run : {Run{"two unlocked", 0, 2}, Run{"one unlocked beside two locked", 2, 1}}) {
    SCOPED_TRACE(run.name);
    lumo::refillGlobalQueue();
    rt::RecordQueue::setRecording(false);  // the defaults: the learner's switch off
    const Writers writers = findAll(run.locked, run.unlocked);
    const std::map<int, lumo::FirstDamage> firsts = kept();
    // Rows whose every field's source is named: nearly all on a quiet
    // machine (96-100 of 100 in 80 runs). On a busy one the writers run at
    // once in bursts, where their copies cross on a cell more often and
    // leave one field of a dozen rows untold at once (76-100 in 110 runs
    // beside three busy loops on two processors; 89 once under
    // AddressSanitizer). A recording that fails tells none.
    constexpr int kLeastToldWhole = 50;
    int toldWhole = 0;
    ASSERT_EQ(firsts.size(), static_cast<std::size_t>(lumo::kQueueRows));
    const lumo::WhoIs whoIs = [&](std::uint32_t thread) {
      const bool locked =
          std::find(writers.locked.begin(), writers.locked.end(), thread) != writers.locked.end();
      return lumo::Who{
          .name = (locked ? "AccesoSeguro " : "AccesoInseguro ") + std::to_string(thread),
          .takesQueueLock = locked};
    };
    for (const auto& [row, first] : firsts) {
      SCOPED_TRACE("row " + std::to_string(row));
      EXPECT_EQ(first.refill, static_cast<std::uint32_t>(lumo::lastRefill().refills));
      EXPECT_GE(first.sinceRefill.count(), 0);
      EXPECT_GE(first.writes, 1u) << "the damaging write-back counted";
      const lumo::RowAccount then = lumo::accountOf(first.provenance, lumo::Reach::LastWriteBack);
      EXPECT_TRUE(then.damaged());
      const std::array<int, lumo::kStepFields> sources = lumo::fieldSources(then);
      // Two copies crossing on a word leave it untold, now and then.
      const bool whole =
          then.limits.empty() && std::find(sources.begin(), sources.end(), 0) == sources.end();
      toldWhole += whole ? 1 : 0;
      const std::vector<std::string> lines = lumo::firstDamageLines(
          {.first = first, .then = then, .now = *lumo::takeAccount(lumo::GlobalQueue, row)}, whoIs);
      if (whole) {
        EXPECT_THAT(then.steps, testing::Not(testing::IsEmpty()));
        // Both ends of the race are told, one of them as a writer that
        // skipped QueueLock; only a read that set the current entry and
        // copied nothing that stayed goes unnamed (0), beside them or as one.
        EXPECT_THAT(then.threads.size(), testing::AllOf(testing::Ge(2u), testing::Le(3u)));
        for (const std::uint32_t t : then.threads)
          EXPECT_TRUE(t == 0 ||
                      std::find(writers.unlocked.begin(), writers.unlocked.end(), t) !=
                          writers.unlocked.end() ||
                      std::find(writers.locked.begin(), writers.locked.end(), t) !=
                          writers.locked.end())
              << t;
        EXPECT_TRUE(std::any_of(then.threads.begin(), then.threads.end(), [&](std::uint32_t t) {
          return t == 0 || std::find(writers.unlocked.begin(), writers.unlocked.end(), t) !=
                               writers.unlocked.end();
        }));
        EXPECT_THAT(lines.front(),
                    testing::MatchesRegex("Primer daño, a los [0-9.]+ ms del llenado: "
                                          ".+ y .+ usaron el buffer a la vez"));
      }
      const auto since = std::find(lines.begin(), lines.end(), "Desde entonces:");
      ASSERT_NE(since, lines.end());
      // Each field as it was copied, and when the row it came from was
      // damaged already (its bytes not its own), that said too.
      for (std::size_t field = 0; field < lumo::kStepFields; ++field) {
        const int source = sources[field];
        if (source == row || source == 0) continue;
        const std::string name = "C" + std::to_string(field) + " = ";
        const auto told = std::find_if(
            lines.begin(), since, [&](const std::string& line) { return line.starts_with(name); });
        ASSERT_NE(told, since) << name;
        EXPECT_THAT(*told, testing::HasSubstr(": de la fila " + std::to_string(source) + ", "));
        const bool sourceOwn = lumo::ownerOfField(first.provenance.bytes, field) == source;
        EXPECT_EQ(told->find("; la fila " + std::to_string(source) + " ya estaba dañada") !=
                      std::string::npos,
                  !sourceOwn)
            << *told;
      }
      EXPECT_EQ(std::none_of(lines.begin(), since,
                             [](const std::string& line) {
                               return line.find("no consta") != std::string::npos;
                             }),
                whole);
    }
    EXPECT_GE(toldWhole, kLeastToldWhole) << "of " << lumo::kQueueRows << " rows";
    std::cout << run.name << ": " << toldWhole << " of " << lumo::kQueueRows
              << " first damages told whole\n";
    runWriters(run.locked, run.unlocked, kPairsPerRound * 4, captureWriters_);
    for (const auto& [row, first] : kept()) {
      SCOPED_TRACE("row " + std::to_string(row));
      const lumo::FirstDamage& before = firsts.at(row);
      EXPECT_EQ(first.sinceRefill, before.sinceRefill);
      EXPECT_EQ(first.provenance.bytes, before.provenance.bytes) << "frozen";
      EXPECT_EQ(first.provenance.origins, before.provenance.origins) << "frozen";
    }
  }
  lumo::refillGlobalQueue();
  EXPECT_TRUE(kept().empty()) << "a refill forgets them";
}

// A first damage is played again as the record tells it, in nearly every
// case: the race's steps, in their order, give the same damage. About half
// copied a row that was damaged already; the race starts with that row as
// it was, and says so.
TEST_F(FirstDamages, NearlyEveryFirstDamageReplaysItsOwnSteps) {
  constexpr int kRuns = 5;
  // A floor with room for sanitizers' timing.
  constexpr double kLeastShareReplayedAsTold = 0.9;
  int replayed = 0, asTold = 0, fromADamagedRow = 0;
  for (int run = 0; run < kRuns; ++run) {
    lumo::refillGlobalQueue();
    rt::RecordQueue::setRecording(false);
    findAll(0, 2);
    for (const auto& [row, first] : kept()) {
      const auto plan =
          lumo::planReplay(lumo::accountOf(first.provenance, lumo::Reach::LastWriteBack));
      const auto* replay = std::get_if<lumo::ReplayPlan>(&plan);
      ++replayed;
      if (replay == nullptr || !replay->followsAccount) continue;
      ++asTold;
      fromADamagedRow += replay->start != lumo::StepRace::filledStart() ? 1 : 0;
    }
  }
  ASSERT_EQ(replayed, kRuns * lumo::kQueueRows);
  EXPECT_GE(asTold, kLeastShareReplayedAsTold * replayed) << asTold << " of " << replayed;
  std::cout << asTold << " of " << replayed << " first damages replay their own steps, "
            << fromADamagedRow << " of them from a row damaged already\n";
}

}  // namespace
