// Playing a damaged row's account again in the step race: in the step race
// itself, where every account the record tells whole must replay, and on
// rows damaged by free-running writers, the replay gives the table row the
// same kind of damage, each field from the row that stands for the same
// source; with QueueLock the schedule cannot be played; and the race's
// steps are followed along the plan, or seen to leave it.

#include "race_account/replay_plan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "free_run_writers.h"
#include "race_account/replay_text.h"
#include "race_account/row_account.h"
#include "shared_state/queue_record.h"
#include "shared_state/row_state.h"
#include "step_race/step_race.h"
#include "step_race/step_race_view.h"

namespace {

using lumo::kThreadLetters;
using lumo::NoReplay;
using lumo::ReplayPlan;
using lumo::RowAccount;
using lumo::StepLine;
using lumo::StepRace;
using lumo::ThreadLetter;

constexpr int kSchedules = 1000;
constexpr int kLongestSchedule = 30;

std::span<const unsigned char, lumo::kRecordBytes> record(const std::vector<unsigned char>& bytes) {
  return std::span<const unsigned char, lumo::kRecordBytes>(bytes.data(), lumo::kRecordBytes);
}

// The account's steps, for a failure's message.
std::string told(const RowAccount& account) {
  std::string text;
  for (const lumo::AccountStep& step : account.steps)
    text += "\n" +
            lumo::stepSentence("hilo " + std::to_string(step.by.thread), step.line, step.row) +
            " #" + std::to_string(step.by.pair);
  return text;
}

// Takes the plan's steps as "Siguiente" does until it is over, or a step
// does not simply move; the answer that stopped it, if any.
std::optional<StepRace::Answer> replay(const ReplayPlan& plan, StepRace& race) {
  while (const std::optional<StepRace::Answer> answer = lumo::stepReplay(plan, race))
    if (*answer != StepRace::Answer::Moved) return answer;
  return std::nullopt;
}

// The replay gave the table row the account's damage: the same state, and
// each field the own field of the row that stands for the account's source.
void expectSameDamage(const RowAccount& account, const ReplayPlan& plan, const StepRace& race) {
  const std::vector<unsigned char> played = race.table().rowProvenance(plan.tableRow)->bytes;
  const std::vector<unsigned char>& damaged = account.provenance.bytes;
  EXPECT_EQ(lumo::rowState(plan.tableRow, record(played)),
            lumo::rowState(plan.queueRow, record(damaged)));
  for (std::size_t field = 0; field < lumo::kStepFields; ++field) {
    const int source = lumo::ownerOfField(played, field);
    ASSERT_GT(source, 0) << "field " << field;
    EXPECT_EQ(plan.queueRows[static_cast<std::size_t>(source - 1)],
              lumo::ownerOfField(damaged, field))
        << "field " << field;
  }
}

void expectReplays(const RowAccount& account, const ReplayPlan& plan) {
  StepRace race;
  race.setStart(plan.start);
  EXPECT_EQ(replay(plan, race), std::nullopt);
  EXPECT_TRUE(lumo::replayProgress(plan, race.taken()).finished(plan));
  expectSameDamage(account, plan, race);
}

// The schedule takes the account's steps in their order: each by the writer
// that stands for its thread (any, for a current entry set by a thread the
// record does not name), on the row that stands for its row.
void expectPlaysTheAccountsSteps(const RowAccount& account, const ReplayPlan& plan) {
  std::size_t at = 0;
  for (const lumo::AccountStep& step : account.steps) {
    const auto row = std::find(plan.queueRows.begin(), plan.queueRows.end(), step.row);
    ASSERT_NE(row, plan.queueRows.end()) << step.row;
    const int tableRow = static_cast<int>(row - plan.queueRows.begin()) + 1;
    const auto played = [&](const lumo::ReplayStep& s) {
      const std::uint32_t thread = plan.threads[lumo::slotOf(s.writer)];
      return s.line == step.line && s.row == tableRow &&
             (step.by.thread == 0 || thread == step.by.thread);
    };
    const auto found = std::find_if(plan.schedule.begin() + static_cast<std::ptrdiff_t>(at),
                                    plan.schedule.end(), played);
    ASSERT_NE(found, plan.schedule.end()) << told(account);
    at = static_cast<std::size_t>(found - plan.schedule.begin()) + 1;
  }
}

// Every damaged row's account the step race tells whole replays, told
// whole or only to the write-back that damaged it (as a row's first damage
// is kept): that write-back may have copied a row that was damaged
// already, which the replay's table does not have, so it must still end
// with the damage the row has, not the one the steps would give there.
TEST(ReplayPlan, EveryAccountTheStepRaceTellsWholeReplaysToTheSameDamage) {
  std::mt19937 order(2027);
  StepRace race;
  int replayed = 0, follows = 0, lastHopsReplayed = 0, lastHopsFollow = 0;
  for (int n = 0; n < kSchedules; ++n) {
    SCOPED_TRACE("schedule " + std::to_string(n));
    race.reset();
    const int length = std::uniform_int_distribution(1, kLongestSchedule)(order);
    for (int s = 0; s < length; ++s) {
      race.choose(std::uniform_int_distribution(1, StepRace::kRows)(order));
      race.step(kThreadLetters[std::uniform_int_distribution(0, 1)(order)]);
    }
    for (int row = 1; row <= StepRace::kRows; ++row) {
      const RowAccount account = *lumo::takeAccount(race.table(), row);
      if (!account.damaged() || account.steps.empty() || !account.limits.empty()) continue;
      SCOPED_TRACE("row " + std::to_string(row));
      const auto plan = lumo::planReplay(account);
      ASSERT_TRUE(std::holds_alternative<ReplayPlan>(plan))
          << "no replay: " << static_cast<int>(std::get<NoReplay>(plan)) << told(account);
      const ReplayPlan& replayPlan = std::get<ReplayPlan>(plan);
      expectReplays(account, replayPlan);
      if (replayPlan.followsAccount) {
        expectPlaysTheAccountsSteps(account, replayPlan);
        ++follows;
      }
      ++replayed;

      SCOPED_TRACE("told to its last write-back");
      const RowAccount lastHop = lumo::accountOf(account.provenance, lumo::Reach::LastWriteBack);
      const auto lastHopReplay = lumo::planReplay(lastHop);
      if (const auto* lastHopPlan = std::get_if<ReplayPlan>(&lastHopReplay)) {
        expectReplays(lastHop, *lastHopPlan);
        if (lastHopPlan->followsAccount) {
          expectPlaysTheAccountsSteps(lastHop, *lastHopPlan);
          ++lastHopsFollow;
        }
        ++lastHopsReplayed;
      }
      if (testing::Test::HasFatalFailure()) return;
    }
  }
  EXPECT_GT(replayed, kSchedules / 10);
  EXPECT_GT(lastHopsReplayed, replayed / 2);
  EXPECT_GT(lastHopsFollow, lastHopsReplayed * 9 / 10);
  std::cout << follows << " of " << replayed << " accounts told whole and " << lastHopsFollow
            << " of " << lastHopsReplayed << " told to their last write-back replay their steps\n";
  // Most follow the account's own steps; the rest are stories a copy kept
  // by the record for leaving the bytes as they were cannot play as told.
  EXPECT_GT(follows, replayed * 9 / 10);
}

// Rows of a free run replayed, each on a step race of its own.
constexpr std::size_t kRowsReplayed = 20;

// Up to most of the rows the free run damaged that have a replay, each with
// its account and plan.
std::vector<std::pair<RowAccount, ReplayPlan>> plannedAccounts(std::size_t most) {
  std::vector<std::pair<RowAccount, ReplayPlan>> planned;
  for (RowAccount& account : damagedAccounts()) {
    if (planned.size() == most) break;
    auto plan = lumo::planReplay(account);
    if (ReplayPlan* replayable = std::get_if<ReplayPlan>(&plan))
      planned.emplace_back(std::move(account), std::move(*replayable));
  }
  return planned;
}

TEST_F(FreeRunAccounts, TwoUnlockedWritersDamageRowsThatReplayToTheSameDamage) {
  damageRows(0, 2);
  const auto planned = plannedAccounts(kRowsReplayed);
  for (const auto& [account, plan] : planned) {
    SCOPED_TRACE("row " + std::to_string(account.provenance.row));
    expectReplays(account, plan);
  }
  EXPECT_FALSE(planned.empty());
}

TEST_F(FreeRunAccounts, WithQueueLockTheReplayStopsAtTheSecondWritersWait) {
  damageRows(0, 2);
  const auto planned = plannedAccounts(kRowsReplayed);
  for (const auto& [account, plan] : planned) {
    StepRace race;
    race.setStart(plan.start);
    race.setLocked(true);
    const std::string first = lumo::letterName(plan.schedule[0].writer);
    EXPECT_THAT(
        lumo::replayLines(plan, {}, race).front().text,
        testing::StartsWith("Siguiente (Espacio): " + first + " pide QueueLock, antes de 1. "));
    EXPECT_EQ(replay(plan, race), StepRace::Answer::WaitsForLock);
    EXPECT_EQ(race.damageMade().damaged(), 0);
    const std::size_t done = lumo::replayProgress(plan, race.taken()).done;
    std::string waits = lumo::letterName(plan.schedule[done].writer);
    waits += " espera QueueLock: con el cerrojo, este orden no se puede jugar";
    EXPECT_EQ(lumo::replayLines(plan, {}, race).front().text, waits);
  }
  EXPECT_FALSE(planned.empty());
}

TEST_F(FreeRunAccounts, AStepOffThePlanLeavesItAndUndoingItFollowsItAgain) {
  damageRows(0, 2);
  const auto planned = plannedAccounts(1);
  ASSERT_FALSE(planned.empty()) << "no damaged row had a replay";
  const ReplayPlan& plan = planned.front().second;
  StepRace race;
  race.setStart(plan.start);
  ASSERT_EQ(lumo::stepReplay(plan, race), StepRace::Answer::Moved);
  ASSERT_EQ(lumo::replayProgress(plan, race.taken()).done, 1u);
  // A step of the writer the plan does not move next leaves it.
  const ThreadLetter off = lumo::otherThread(plan.schedule[1].writer);
  race.choose(plan.schedule[0].row % StepRace::kRows + 1);
  race.step(off);
  EXPECT_TRUE(lumo::replayProgress(plan, race.taken()).left);
  EXPECT_EQ(lumo::stepReplay(plan, race), std::nullopt);
  ASSERT_TRUE(race.undo());
  EXPECT_EQ(lumo::replayProgress(plan, race.taken()).done, 1u);
  EXPECT_FALSE(lumo::replayProgress(plan, race.taken()).left);
}

// The replay's table names each row's queue row, and a row the story found
// damaged as it was then, field by field.
TEST(ReplayText, TheTableLineTellsARowTheStoryFoundDamagedAsItWas) {
  struct Case {
    const char* name;
    std::array<int, lumo::kStepFields> third;  // the start of table row 3
    const char* told;
  };
  const Case cases[] = {
      {"its own", {3, 3, 3}, "fila 3 = fila 67"},
      {"two fields of one row",
       {3, 2, 2},
       "fila 3 = fila 67 (ya dañada: tenía el C1 y el C2 de la fila 8)"},
      {"fields of two rows",
       {2, 3, 1},
       "fila 3 = fila 67 (ya dañada: tenía el C0 de la fila 8; el C2 de la fila 1)"},
  };
  for (const Case& c : cases) {
    ReplayPlan plan{.queueRow = 1, .queueRows = {1, 8, 67}, .tableRow = 1};
    plan.start[2] = c.third;
    plan.schedule = {{.writer = ThreadLetter::A, .line = StepLine::Draw, .row = 3}};
    StepRace race;
    race.setStart(plan.start);
    const std::vector<lumo::ShownLine> lines = lumo::replayLines(plan, {}, race);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2].text,
              std::string("Tabla: fila 1 = fila 1 de la cola, fila 2 = fila 8, ") + c.told)
        << c.name;
  }
}

}  // namespace
