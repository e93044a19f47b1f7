// The account of a damaged row: in the step race, where the order of every
// step is known, the account's provenance and steps are those of the
// schedule played, and a row's first damage, told the moment it is made,
// ends with the write-back just played; in free runs of the queue's writers, what the account
// claims reproduces the row's bytes, and the writer that ignored QueueLock
// is named as such; locked writers leave nothing to account for. What the
// learner reads of it is checked on small fixtures.

#include "race_account/row_account.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "free_run_writers.h"
#include "race_account/account_text.h"
#include "runtime/queue/record_queue.h"
#include "runtime/threads/thread_number.h"
#include "shared_state/global_queue.h"
#include "shared_state/queue_record.h"
#include "shared_state/queue_writes.h"
#include "shared_state/row_state.h"
#include "step_race/step_race.h"
#include "step_race/step_race_view.h"

namespace {

using lumo::AccountStep;
using lumo::kThreadLetters;
using lumo::RowAccount;
using lumo::StepLine;
using lumo::StepRace;
using rt::BufferCellOrigin;
using rt::Copier;
using rt::RowCellOrigin;

constexpr int kSchedules = 1000;
constexpr int kLongestSchedule = 30;

bool copies(StepLine line) {
  return lumo::readsIntoBuffer(line) || lumo::writesBack(line);
}

// A schedule played on the step race, each step with the pair its writer
// was in, and where every cell of the buffer and of each row came from,
// and where its bytes first came into a row not theirs, worked out from
// the steps alone.
struct PlayedSchedule {
  struct Played {
    StepRace::Taken taken;
    Copier by;
  };
  std::vector<Played> steps;
  std::vector<rt::CellSpan> cells;
  std::map<int, std::vector<RowCellOrigin>> rows;  // one per cell
};

// A cell of the buffer in the model: its origin, the row whose own bytes
// it holds, and the arrival it brought along from the row it was read from.
struct ModelBufferCell {
  BufferCellOrigin origin;
  int holds = 0;
  rt::Arrival arrived;
};

// Whether the cell holds the same bytes in the records of rows a and b.
bool sameBytes(const rt::CellSpan& cell, int a, int b) {
  const lumo::Record x = lumo::rowRecord(a), y = lumo::rowRecord(b);
  const auto begin = static_cast<std::ptrdiff_t>(cell.offset);
  return std::equal(x.begin() + begin, x.begin() + begin + static_cast<std::ptrdiff_t>(cell.bytes),
                    y.begin() + begin);
}

// Whether a cell of a row holds the row's own bytes: not damage, whatever
// row they were last copied from.
bool ownBytes(const rt::RowProvenance& row, std::size_t cell) {
  const lumo::Record own = lumo::rowRecord(row.row);
  const auto begin = static_cast<std::ptrdiff_t>(row.cells[cell].offset);
  return std::equal(row.bytes.begin() + begin,
                    row.bytes.begin() + begin + static_cast<std::ptrdiff_t>(row.cells[cell].bytes),
                    own.begin() + begin);
}

// afterStep, when given, looks at the schedule played so far after each step.
PlayedSchedule play(StepRace& race, std::mt19937& order, int length,
                    const std::function<void(const PlayedSchedule&)>& afterStep = {}) {
  PlayedSchedule played;
  played.cells = race.table().rowProvenance(1)->cells;
  const std::size_t cells = played.cells.size();
  const Copier filler{rt::threadNumber(), 0};
  // Every cell holds the bytes of some row's own record, since the race
  // copies whole fields: holds names that row, cell by cell (row r at r - 1).
  std::vector<std::vector<int>> holds;
  for (int row = 1; row <= StepRace::kRows; ++row) {
    played.rows[row].assign(cells, {.recorded = true,
                                    .writer = filler,
                                    .carried = {.recorded = true, .row = row, .copier = filler}});
    holds.push_back(std::vector<int>(cells, row));
  }
  std::vector<ModelBufferCell> buffer(
      cells, {.origin = {.recorded = true, .row = 0, .copier = filler}, .holds = StepRace::kRows});
  for (int s = 0; s < length; ++s) {
    race.choose(std::uniform_int_distribution(1, StepRace::kRows)(order));
    race.step(kThreadLetters[std::uniform_int_distribution(0, 1)(order)]);
    // A writer's pair changes only with a draw of its own, so the pair it
    // is in now is that of every step it took just now.
    for (std::size_t t = played.steps.size(); t < race.taken().size(); ++t) {
      const StepRace::Taken& taken = race.taken()[t];
      const Copier by{race.threadOf(taken.writer), race.pairOf(taken.writer)};
      played.steps.push_back({taken, by});
      if (!copies(taken.line)) continue;
      for (std::size_t c = 0; c < cells; ++c) {
        if (lumo::fieldAt(played.cells[c].offset) != lumo::fieldOf(taken.line)) continue;
        int& held = holds[static_cast<std::size_t>(taken.row - 1)][c];
        RowCellOrigin& cell = played.rows[taken.row][c];
        ModelBufferCell& copied = buffer[c];
        if (lumo::readsIntoBuffer(taken.line)) {
          copied = {.origin = {.recorded = true, .row = taken.row, .copier = by},
                    .holds = held,
                    .arrived = cell.arrived};
        } else if (copied.origin.row != taken.row ||
                   !sameBytes(played.cells[c], held, copied.holds)) {
          // Writing back a copy of the row itself that leaves a cell's
          // bytes as they were leaves its origin too. Bytes from another
          // row arrive with this write-back, unless they brought an
          // arrival of their own along.
          rt::Arrival arrived = copied.arrived;
          if (!arrived.recorded && copied.origin.row != taken.row)
            arrived = {.recorded = true,
                       .writer = by,
                       .copier = copied.origin.copier,
                       .from = copied.origin.row,
                       .into = taken.row};
          cell = {.recorded = true, .writer = by, .carried = copied.origin, .arrived = arrived};
          held = copied.holds;
        }
      }
    }
    if (afterStep) afterStep(played);
  }
  return played;
}

// Where step stands among the played steps; -1 when it is not one of them.
// A SetCurrent by a thread the record does not name stands for any that
// set the row current.
std::ptrdiff_t positionOf(const PlayedSchedule& played, const AccountStep& step,
                          std::ptrdiff_t notAfter) {
  for (std::ptrdiff_t i = notAfter; i >= 0; --i) {
    const PlayedSchedule::Played& p = played.steps[static_cast<std::size_t>(i)];
    const bool anyone = step.by.thread == 0 && step.line == StepLine::SetCurrent;
    if (p.taken.line == step.line && p.taken.row == step.row && (anyone || p.by == step.by))
      return i;
  }
  return -1;
}

// The steps played and the steps an account tells, for a failure's message.
std::string told(const PlayedSchedule& played, const RowAccount& account) {
  std::string text = "\nplayed:\n";
  for (const PlayedSchedule::Played& p : played.steps)
    if (copies(p.taken.line) || p.taken.line == StepLine::SetCurrent)
      text += lumo::stepSentence(lumo::letterName(p.taken.writer), p.taken.line, p.taken.row) +
              " #" + std::to_string(p.by.pair) + "\n";
  text += "told:\n";
  for (const AccountStep& step : account.steps)
    text += lumo::stepSentence("hilo " + std::to_string(step.by.thread), step.line, step.row) +
            " #" + std::to_string(step.by.pair) + "\n";
  return text;
}

// Each step the account tells is one the schedule played, and each field's
// steps, like each thread's, come in the order they were played.
void expectStepsAsPlayed(const PlayedSchedule& played, const RowAccount& account) {
  std::vector<std::ptrdiff_t> at;
  const auto last = static_cast<std::ptrdiff_t>(played.steps.size()) - 1;
  for (const AccountStep& step : account.steps) {
    at.push_back(positionOf(played, step, last));
    ASSERT_GE(at.back(), 0) << told(played, account);
  }
  for (std::size_t i = 0; i < at.size(); ++i)
    for (std::size_t j = i + 1; j < at.size(); ++j) {
      const AccountStep& a = account.steps[i];
      const AccountStep& b = account.steps[j];
      const bool sameField =
          copies(a.line) && copies(b.line) && lumo::fieldOf(a.line) == lumo::fieldOf(b.line);
      if (sameField || (a.by.thread != 0 && a.by.thread == b.by.thread)) {
        EXPECT_LT(at[i], at[j]) << "steps " << i + 1 << " and " << j + 1 << told(played, account);
      }
    }
}

void expectAccountTellsTheSchedule(const StepRace& race, const PlayedSchedule& played, int row) {
  const std::optional<RowAccount> account = lumo::takeAccount(race.table(), row);
  ASSERT_TRUE(account.has_value());
  const rt::RowProvenance& provenance = account->provenance;
  for (std::size_t c = 0; c < provenance.cells.size(); ++c)
    ASSERT_EQ(provenance.origins[c], played.rows.at(row)[c]) << "cell " << c;
  ASSERT_EQ(account->damaged(),
            lumo::rowState(row, std::span<const unsigned char, lumo::kRecordBytes>(
                                    provenance.bytes)) != lumo::RowState::Own);
  if (!account->damaged()) {
    EXPECT_TRUE(account->steps.empty());
    return;
  }
  // Damage whose every step came from the row itself: it copied bytes of
  // its own that were already damaged, which the record says it cannot tell.
  if (account->steps.empty()) {
    EXPECT_FALSE(account->limits.empty());
    return;
  }
  EXPECT_GE(account->steps.size(), 3u) << told(played, *account);
  expectStepsAsPlayed(played, *account);
  // Every damaged cell's write-back and the copy it carried are among them,
  // and where its bytes hopped from another row, the write-back that first
  // brought them there and its copy too.
  const auto has = [&](const AccountStep& step) {
    return std::find(account->steps.begin(), account->steps.end(), step) != account->steps.end();
  };
  for (std::size_t c = 0; c < played.cells.size(); ++c) {
    const RowCellOrigin& origin = played.rows.at(row)[c];
    if (origin.carried.row == row || ownBytes(provenance, c)) continue;
    const std::size_t field = lumo::fieldAt(played.cells[c].offset);
    EXPECT_TRUE(has({origin.writer, lumo::writeLine(field), row})) << "cell " << c;
    EXPECT_TRUE(has({origin.carried.copier, lumo::copyLine(field), origin.carried.row}))
        << "cell " << c;
    const rt::Arrival& arrived = origin.arrived;
    if (arrived.into == row && arrived.writer == origin.writer) continue;
    EXPECT_TRUE(has({arrived.writer, lumo::writeLine(field), arrived.into})) << "cell " << c;
    EXPECT_TRUE(has({arrived.copier, lumo::copyLine(field), arrived.from})) << "cell " << c;
  }
}

class AccountOfSchedules : public testing::TestWithParam<bool> {};

TEST_P(AccountOfSchedules, EveryDamagedRowIsToldAsTheScheduleThatWasPlayed) {
  const bool locked = GetParam();
  std::mt19937 order(locked ? 77 : 1977);
  StepRace race;
  race.setLocked(locked);
  int damagedRows = 0;
  for (int n = 0; n < kSchedules; ++n) {
    SCOPED_TRACE("schedule " + std::to_string(n));
    race.reset();
    const PlayedSchedule played =
        play(race, order, std::uniform_int_distribution(1, kLongestSchedule)(order));
    for (int row = 1; row <= StepRace::kRows; ++row) {
      SCOPED_TRACE("row " + std::to_string(row));
      expectAccountTellsTheSchedule(race, played, row);
      damagedRows += lumo::takeAccount(race.table(), row)->damaged() ? 1 : 0;
      if (testing::Test::HasFatalFailure()) return;
    }
  }
  if (locked)
    EXPECT_EQ(damagedRows, 0);
  else
    EXPECT_GT(damagedRows, kSchedules / 10);
}

INSTANTIATE_TEST_SUITE_P(RowAccount, AccountOfSchedules, testing::Bool(),
                         [](const auto& info) { return info.param ? "Locked" : "Unlocked"; });

// A row's first damage, told to the write-back that made it as the program
// keeps it, the moment a schedule makes it: the steps it tells are steps
// played by then, in the order played, and end with the write-back just
// played into the row, by the writer that played it.
TEST(FirstDamageStories, EachTellsTheStepsPlayedUpToTheDamage) {
  std::mt19937 order(2026);
  StepRace race;
  int stories = 0;
  for (int n = 0; n < kSchedules; ++n) {
    SCOPED_TRACE("schedule " + std::to_string(n));
    race.reset();
    std::set<int> found;
    play(race, order, std::uniform_int_distribution(1, kLongestSchedule)(order),
         [&](const PlayedSchedule& played) {
           for (int row = 1; row <= StepRace::kRows; ++row) {
             if (found.contains(row)) continue;
             const RowAccount story =
                 lumo::accountOf(*race.table().rowProvenance(row), lumo::Reach::LastWriteBack);
             if (!story.damaged()) continue;
             SCOPED_TRACE("row " + std::to_string(row));
             found.insert(row);
             ++stories;
             ASSERT_FALSE(story.steps.empty()) << told(played, story);
             expectStepsAsPlayed(played, story);
             const PlayedSchedule::Played& damaging = played.steps.back();
             EXPECT_TRUE(lumo::writesBack(damaging.taken.line));
             EXPECT_EQ(damaging.taken.row, row);
             EXPECT_EQ(story.steps.back(),
                       (AccountStep{damaging.by, damaging.taken.line, damaging.taken.row}))
                 << told(played, story);
           }
         });
    if (testing::Test::HasFatalFailure()) return;
  }
  EXPECT_GT(stories, kSchedules / 10);
}

// The bytes a row's account claims: each cell as the row it was that
// row's own in holds it (the row it arrived from, when it hopped since),
// for the fields whose origin the record can tell; and the bytes of the
// fields it cannot, as the row whose own they are said to be holds them.
void expectClaimsReproduceTheRow(const RowAccount& account) {
  const rt::RowProvenance& row = account.provenance;
  for (const lumo::AccountLimit& limit : account.limits) {
    if (limit.what == lumo::Unknowable::Hops || limit.holdsOwnOf == 0) continue;
    const lumo::Record owner = lumo::rowRecord(limit.holdsOwnOf);
    const std::size_t begin = lumo::kFieldStarts[limit.field];
    const std::size_t end = limit.field + 1 < lumo::kFieldStarts.size()
                                ? lumo::kFieldStarts[limit.field + 1]
                                : lumo::kRecordBytes;
    EXPECT_TRUE(std::equal(row.bytes.begin() + static_cast<std::ptrdiff_t>(begin),
                           row.bytes.begin() + static_cast<std::ptrdiff_t>(end),
                           owner.begin() + static_cast<std::ptrdiff_t>(begin)))
        << "field " << limit.field << " told as row " << limit.holdsOwnOf << "'s";
  }
  for (std::size_t c = 0; c < row.cells.size(); ++c) {
    const std::size_t field = lumo::fieldAt(row.cells[c].offset);
    const bool untold =
        std::any_of(account.limits.begin(), account.limits.end(), [&](const lumo::AccountLimit& l) {
          return l.field == field && l.what != lumo::Unknowable::Hops;
        });
    if (untold || ownBytes(row, c)) continue;
    const std::optional<rt::Arrival> hopped = lumo::hoppedArrival(row, c);
    const int claimed = hopped ? hopped->from : row.origins[c].carried.row;
    const lumo::Record source = lumo::rowRecord(claimed);
    const auto begin = static_cast<std::ptrdiff_t>(row.cells[c].offset);
    const auto end = begin + static_cast<std::ptrdiff_t>(row.cells[c].bytes);
    EXPECT_TRUE(
        std::equal(row.bytes.begin() + begin, row.bytes.begin() + end, source.begin() + begin))
        << "row " << row.row << ", cell " << c << " claimed from row " << claimed;
  }
}

TEST_F(FreeRunAccounts, TwoUnlockedWritersLeaveRowsWhoseAccountsReproduceTheirBytes) {
  const Writers writers = damageRows(0, 2);
  int told = 0;
  for (const RowAccount& account : damagedAccounts()) {
    SCOPED_TRACE("row " + std::to_string(account.provenance.row));
    expectClaimsReproduceTheRow(account);
    if (account.steps.empty()) {
      EXPECT_FALSE(account.limits.empty());
      continue;
    }
    ++told;
    EXPECT_GE(account.steps.size(), 3u);
    for (std::uint32_t thread : account.threads)
      EXPECT_TRUE(thread == 0 || thread == writers.unlocked[0] || thread == writers.unlocked[1])
          << thread;
  }
  EXPECT_GT(told, 0);
}

TEST_F(FreeRunAccounts, BesideLockedWritersTheUnlockedOneIsNamedAsTheOneWithoutTheLock) {
  const Writers writers = damageRows(2, 1);
  const std::uint32_t unlocked = writers.unlocked[0];
  const lumo::WhoIs whoIs = [&](std::uint32_t thread) {
    if (thread == unlocked) return lumo::Who{.name = "AccesoInseguro 3"};
    const bool locked =
        std::find(writers.locked.begin(), writers.locked.end(), thread) != writers.locked.end();
    EXPECT_TRUE(locked) << thread;
    return lumo::Who{.name = "AccesoSeguro " + std::to_string(thread), .takesQueueLock = true};
  };
  const std::string hint =
      "AccesoInseguro 3 no tomó QueueLock: el cerrojo solo protege a quien lo toma";
  int namingIt = 0;
  for (const RowAccount& account : damagedAccounts()) {
    SCOPED_TRACE("row " + std::to_string(account.provenance.row));
    expectClaimsReproduceTheRow(account);
    const std::vector<std::string> lines = lumo::accountLines(account, whoIs);
    const bool named = std::find(account.threads.begin(), account.threads.end(), unlocked) !=
                       account.threads.end();
    // Locked writers alone cannot damage a row: either the unlocked one is
    // named, or the thread that set the current entry, which the record
    // does not name.
    EXPECT_TRUE(account.threads.empty() || named ||
                std::find(account.threads.begin(), account.threads.end(), 0u) !=
                    account.threads.end());
    const bool hinted = std::find(lines.begin(), lines.end(), hint) != lines.end();
    const bool lockedBeside = std::any_of(account.threads.begin(), account.threads.end(),
                                          [&](std::uint32_t t) { return t != 0 && t != unlocked; });
    EXPECT_EQ(hinted, named && lockedBeside);
    namingIt += hinted ? 1 : 0;
  }
  EXPECT_GT(namingIt, 0);
}

TEST_F(FreeRunAccounts, LockedWritersAloneLeaveNothingToAccountFor) {
  runWriters(3, 0, kPairsPerRound);
  for (int row = 1; row <= lumo::kQueueRows; ++row) {
    const std::optional<RowAccount> account = lumo::takeAccount(lumo::GlobalQueue, row);
    ASSERT_TRUE(account.has_value());
    EXPECT_FALSE(account->damaged()) << row;
    EXPECT_TRUE(account->steps.empty()) << row;
    EXPECT_TRUE(account->threads.empty()) << row;
    EXPECT_TRUE(account->limits.empty()) << row;
  }
  EXPECT_FALSE(lumo::takeAccount(lumo::GlobalQueue, lumo::kQueueRows + 1).has_value());
}

// Row 37 of a freshly filled queue, its C0 cells taken from row 12 as
// copier's pair copied them and writer's pair wrote them back.
RowAccount c0From12(Copier copier, Copier writer) {
  lumo::refillGlobalQueue();
  rt::RowProvenance row = *lumo::GlobalQueue.rowProvenance(37);
  const lumo::Record twelve = lumo::rowRecord(12);
  for (std::size_t c = 0; c < row.cells.size(); ++c) {
    if (lumo::fieldAt(row.cells[c].offset) != 0) continue;
    const auto begin = static_cast<std::ptrdiff_t>(row.cells[c].offset);
    std::copy_n(twelve.begin() + begin, row.cells[c].bytes, row.bytes.begin() + begin);
    row.origins[c] = {.recorded = true,
                      .writer = writer,
                      .carried = {.recorded = true, .row = 12, .copier = copier}};
  }
  return lumo::accountOf(std::move(row));
}

TEST(AccountText, FieldsTellWhereTheyCameFromAndTheConflictItsHint) {
  const Copier two{2, 4211}, one{1, 9874}, locked{5, 17};
  const std::map<std::uint32_t, lumo::Who> who{
      {1, {.name = "AccesoInseguro 1"}},
      {2, {.name = "AccesoInseguro 2"}},
      {5, {.name = "AccesoSeguro 1", .takesQueueLock = true}}};
  const lumo::WhoIs whoIs = [&](std::uint32_t thread) { return who.at(thread); };

  const std::vector<std::string> lines = lumo::accountLines(c0From12(two, one), whoIs);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "La fila 37 está rota: sus bytes vienen de registros distintos.");
  EXPECT_EQ(lines[1],
            "C0 = 12: de la fila 12, copiado al buffer por AccesoInseguro 2 (su par 4.211), "
            "escrito en la fila 37 por AccesoInseguro 1 (su par 9.874)");
  EXPECT_EQ(lines[2], "C1 = \"Test 37\": sus propios bytes");
  const auto has = [](const std::vector<std::string>& all, const std::string& line) {
    return std::find(all.begin(), all.end(), line) != all.end();
  };
  EXPECT_TRUE(has(lines, "1. AccesoInseguro 2 copia C0 de la fila 12 al buffer (su par 4.211)"));
  EXPECT_TRUE(has(lines, "Con QueueLock alrededor de cada par, este orden no es posible"));

  const std::vector<std::string> mixed = lumo::accountLines(c0From12(locked, one), whoIs);
  EXPECT_TRUE(
      has(mixed, "AccesoInseguro 1 no tomó QueueLock: el cerrojo solo protege a quien lo toma"));
  EXPECT_FALSE(has(mixed, "Con QueueLock alrededor de cada par, este orden no es posible"));

  const std::vector<std::string> intact =
      lumo::accountLines(*lumo::takeAccount(lumo::GlobalQueue, 37), whoIs);
  EXPECT_EQ(intact.front(), "La fila 37 está intacta: cada campo es suyo.");
  EXPECT_FALSE(has(intact, "Los pasos que la dañaron:"));
}

// "Fila 37" leads with its first damage, then what became of the row
// since: how often it was rewritten, the same bytes or what it holds now; the present chain only
// with the learner's switch on.
TEST(AccountText, TheFirstDamageLeadsAndWhatCameSinceFollows) {
  const Copier two{2, 4211}, one{1, 9874};
  const lumo::WhoIs whoIs = [](std::uint32_t thread) {
    return lumo::Who{.name = "AccesoInseguro " + std::to_string(thread)};
  };
  const RowAccount then = c0From12(two, one);
  const lumo::FirstDamage first{
      .refill = 1, .sinceRefill = std::chrono::milliseconds(31), .provenance = then.provenance};
  const RowAccount intact = *lumo::takeAccount(lumo::GlobalQueue, 37);
  const auto has = [](const std::vector<std::string>& all, const std::string& line) {
    return std::find(all.begin(), all.end(), line) != all.end();
  };

  const std::vector<std::string> same =
      lumo::firstDamageLines({.first = first, .then = then, .now = then}, whoIs);
  ASSERT_GE(same.size(), 3u);
  EXPECT_EQ(same[0],
            "Primer daño, a los 31 ms del llenado: AccesoInseguro 1 y AccesoInseguro 2 usaron el "
            "buffer a la vez");
  EXPECT_EQ(same[1], "Quedó rota: sus bytes vienen de registros distintos.");
  EXPECT_EQ(same[2],
            "C0 = 12: de la fila 12, copiado al buffer por AccesoInseguro 2 (su par 4.211), "
            "escrito en la fila 37 por AccesoInseguro 1 (su par 9.874)");
  EXPECT_TRUE(has(same, "1. AccesoInseguro 2 copia C0 de la fila 12 al buffer (su par 4.211)"));
  EXPECT_TRUE(has(same, "Con QueueLock alrededor de cada par, este orden no es posible"));
  EXPECT_TRUE(has(same, "No se ha reescrito."));
  EXPECT_TRUE(has(same, "Sus bytes siguen como quedaron."));
  EXPECT_FALSE(has(same, "Lo que tiene ahora, según el registro:"));

  for (const auto& [rewrites, said] :
       {std::pair<std::uint64_t, const char*>{1, "Se ha reescrito una vez."},
        {1234, "Se ha reescrito 1.234 veces."}}) {
    const std::vector<std::string> since = lumo::firstDamageLines(
        {.first = first, .then = then, .now = intact, .rewrites = rewrites}, whoIs);
    const auto heading = std::find(since.begin(), since.end(), "Desde entonces:");
    ASSERT_NE(heading, since.end());
    ASSERT_NE(heading + 1, since.end());
    EXPECT_EQ(*(heading + 1), said);
  }
  const std::vector<std::string> changed = lumo::firstDamageLines(
      {.first = first, .then = then, .now = intact, .presentChain = true}, whoIs);
  EXPECT_TRUE(has(changed,
                  "Ahora tiene C0 = 37, C1 = \"Test 37\", C2 = \"TEST 37\": está intacta: cada "
                  "campo es suyo."));
  EXPECT_TRUE(has(changed, "Lo que tiene ahora, según el registro:"));
  EXPECT_EQ(lumo::noFirstDamageLine(37), "La fila 37 no se ha dañado desde el último llenado.");
}

TEST(RowAccount, AFieldsBytesTellWhoseOwnFieldTheyAreWhenTheyAreOneWhole) {
  const auto with = [](int row, std::size_t field, int from, std::size_t bytes) {
    lumo::Record record = lumo::rowRecord(row);
    const lumo::Record source = lumo::rowRecord(from);
    const auto begin = static_cast<std::ptrdiff_t>(lumo::kFieldStarts[field]);
    std::copy_n(source.begin() + begin, bytes, record.begin() + begin);
    return record;
  };
  struct Case {
    const char* name;
    lumo::Record record;
    std::size_t field;
    int owner;
  };
  const Case cases[] = {
      {"own C0", lumo::rowRecord(37), 0, 37},
      {"own C2", lumo::rowRecord(37), 2, 37},
      {"C0 of row 12", with(37, 0, 12, lumo::kC0Bytes), 0, 12},
      {"C1 of row 12", with(37, 1, 12, lumo::kC1Bytes), 1, 12},
      {"C2 of row 100", with(37, 2, 100, lumo::kC2Bytes), 2, 100},
      {"C2 torn into no row's", with(100, 2, 37, 6), 2, 0},  // "TEST 300"
      {"C1 of a row past the queue", lumo::rowRecord(101), 1, 0},
      {"a C0 of 0", lumo::rowRecord(0), 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(lumo::ownerOfField(c.record, c.field), c.owner) << c.name;
}

TEST(AccountText, PairNumbersAreGroupedAsASpanishReaderGroupsThem) {
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "0"}, {999, "999"}, {4211, "4.211"}, {100000, "100.000"}, {4294967295u, "4.294.967.295"}};
  for (const auto& [n, text] : cases) EXPECT_EQ(lumo::groupedNumber(n), text) << n;
}

}  // namespace
