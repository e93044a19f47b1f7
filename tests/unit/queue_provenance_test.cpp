// Where every cell of GlobalQueue came from, as the queue's own read,
// write-back and append record it: interleavings forced with step hooks
// (and in the step race, step by step) leave cells that name the right
// source rows, copier threads and pair numbers; locked writers leave only
// own rows; what was copied while recording was off is not claimed.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "queue_pause.h"
#include "runtime/queue/provenance.h"
#include "runtime/queue/random.h"
#include "runtime/threads/thread_number.h"
#include "shared_state/global_queue.h"
#include "shared_state/queue_writes.h"
#include "shared_state/row_state.h"
#include "step_race/step_race.h"
#include "thread_draws.h"

namespace {

using lumo::GlobalQueue;
using queue_test::Pause;
using rt::BufferCellOrigin;
using rt::Copier;
using rt::FieldSource;
using rt::RowCellOrigin;
using Step = rt::RecordQueue::Step;

constexpr std::size_t kWordBytes = 8;
constexpr std::size_t kCells = (lumo::kRecordBytes + kWordBytes - 1) / kWordBytes;

rt::RowProvenance provenanceOf(const rt::RecordQueue& queue, int row) {
  std::optional<rt::RowProvenance> provenance = queue.rowProvenance(row);
  EXPECT_TRUE(provenance.has_value()) << "row " << row;
  return provenance.value_or(rt::RowProvenance{});
}

std::vector<FieldSource> sources(const rt::RowProvenance& row) {
  std::vector<FieldSource> result;
  for (const rt::FieldOrigin& field : rt::fieldOrigins(row, lumo::kFieldStarts))
    result.push_back(field.source);
  return result;
}

RowCellOrigin ownCell(int row, Copier by) {
  return {.recorded = true, .writer = by, .carried = {.recorded = true, .row = row, .copier = by}};
}

// The record of row, cut where the given cells of it were taken from
// other rows: the bytes each recorded cell claims to carry.
std::vector<unsigned char> claimedBytes(const rt::RowProvenance& row) {
  std::vector<unsigned char> bytes(lumo::kRecordBytes);
  for (std::size_t c = 0; c < row.cells.size(); ++c) {
    const lumo::Record source = lumo::rowRecord(row.origins[c].carried.row);
    const rt::CellSpan span = row.cells[c];
    std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(span.offset), span.bytes,
                bytes.begin() + static_cast<std::ptrdiff_t>(span.offset));
  }
  return bytes;
}

class QueueProvenanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::RecordQueue::setRecording(true);
    lumo::refillGlobalQueue();
  }
  void TearDown() override { rt::RecordQueue::setRecording(false); }
  const Copier refiller_{rt::threadNumber(), 0};
};

TEST_F(QueueProvenanceTest, RefillMarksEveryRowAsItsOwn) {
  for (int row = 1; row <= lumo::kQueueRows; ++row) {
    SCOPED_TRACE(row);
    const rt::RowProvenance provenance = provenanceOf(GlobalQueue, row);
    const lumo::Record record = lumo::rowRecord(row);
    EXPECT_EQ(provenance.bytes, std::vector<unsigned char>(record.begin(), record.end()));
    ASSERT_EQ(provenance.origins.size(), kCells);
    for (const RowCellOrigin& cell : provenance.origins) EXPECT_EQ(cell, ownCell(row, refiller_));
    EXPECT_EQ(sources(provenance), std::vector<FieldSource>(3, FieldSource::Own));
  }
  EXPECT_FALSE(GlobalQueue.rowProvenance(lumo::kQueueRows + 1).has_value());
  EXPECT_FALSE(GlobalQueue.rowProvenance(0).has_value());
  // The last row appended is still in the buffer, set there by hand.
  for (const BufferCellOrigin& cell : GlobalQueue.bufferProvenance().origins)
    EXPECT_EQ(cell, (BufferCellOrigin{.recorded = true, .row = 0, .copier = refiller_}));
}

// One writer (its first pair, on row a) is parked after copying its first
// cells into the buffer; another runs three whole pairs (rows b1..b3); then
// the first finishes. Row a gets the first cells from b3, as the second
// writer's third pair left them in the buffer, and they arrive there then;
// the rest it writes back as they were, and they keep the refill's origin.
struct SplitCase {
  const char* name;
  Step parkAt;
  int nth;                  // parked the nth time it reaches parkAt
  std::size_t cellsFromB3;  // the first cells of row a that b3 gave
  std::vector<FieldSource> fields;
  lumo::RowState state;
};

const SplitCase kSplits[] = {
    {"C0 alone torn",
     Step::ReadWord,
     2,
     1,
     {FieldSource::OtherRow, FieldSource::Own, FieldSource::Own},
     lumo::RowState::Torn},
    {"torn inside C2",
     Step::ReadWord,
     5,
     4,
     {FieldSource::OtherRow, FieldSource::OtherRow, FieldSource::Mixed},
     lumo::RowState::Torn},
    {"update lost",
     Step::ReadCurrent,
     1,
     kCells,
     {FieldSource::OtherRow, FieldSource::OtherRow, FieldSource::OtherRow},
     lumo::RowState::Overwritten},
};

TEST_F(QueueProvenanceTest, SplitPairsNameTheRowsThreadsAndPairsTheirCellsCameFrom) {
  for (const SplitCase& c : kSplits) {
    SCOPED_TRACE(c.name);
    lumo::refillGlobalQueue();
    std::uint32_t seed = 1;
    while (true) {
      const std::vector<int> d = drawsOfThreads(seed, {1, 3});
      if (std::find(d.begin() + 1, d.end(), d[0]) == d.end()) break;
      ++seed;
    }
    const std::vector<int> draws = drawsOfThreads(seed, {1, 3});
    const int a = draws[0];
    const int b3 = draws[3];

    std::atomic<std::uint32_t> first{0}, second{0};
    {
      Pause pause(c.parkAt, c.nth);
      std::thread parked([&] {
        first = rt::threadNumber();
        Pause::markThisThread();
        lumo::unsafePass(1);
      });
      ASSERT_TRUE(pause.waitParked());
      std::thread([&] {
        second = rt::threadNumber();
        lumo::unsafePass(3);
      }).join();
      pause.release();
      parked.join();
    }

    const Copier firstPair{first, 1};
    const rt::RowProvenance row = provenanceOf(GlobalQueue, a);
    ASSERT_EQ(row.origins.size(), kCells);
    for (std::size_t cell = 0; cell < kCells; ++cell) {
      SCOPED_TRACE(cell);
      // b3's own bytes arrive in row a with this write-back.
      const RowCellOrigin fromB3{
          .recorded = true,
          .writer = firstPair,
          .carried = {.recorded = true, .row = b3, .copier = {second, 3}},
          .arrived = {
              .recorded = true, .writer = firstPair, .copier = {second, 3}, .from = b3, .into = a}};
      EXPECT_EQ(row.origins[cell], cell < c.cellsFromB3 ? fromB3 : ownCell(a, refiller_));
    }
    EXPECT_EQ(sources(row), c.fields);
    EXPECT_EQ(claimedBytes(row), row.bytes);
    EXPECT_EQ(lumo::rowStateAt(GlobalQueue, a), c.state);

    // The second writer wrote its rows back as they were: they keep the refill's origin.
    for (int pair = 1; pair <= 3; ++pair) {
      const int b = draws[static_cast<std::size_t>(pair)];
      if (b == a) continue;
      for (const RowCellOrigin& cell : provenanceOf(GlobalQueue, b).origins)
        EXPECT_EQ(cell, ownCell(b, refiller_));
    }
  }
}

// A locked pair copies a row onto itself, leaving its bytes as they were:
// every cell keeps the refill's origin.
TEST_F(QueueProvenanceTest, LockedWritersLeaveEveryCellAsTheRefillMadeIt) {
  constexpr int kWriters = 3;
  constexpr int kPairs = 5000;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) writers.emplace_back([] { lumo::safePass(kPairs); });
  for (auto& writer : writers) writer.join();

  for (int row = 1; row <= lumo::kQueueRows; ++row) {
    SCOPED_TRACE(row);
    const rt::RowProvenance provenance = provenanceOf(GlobalQueue, row);
    EXPECT_EQ(sources(provenance), std::vector<FieldSource>(3, FieldSource::Own));
    for (const RowCellOrigin& cell : provenance.origins) EXPECT_EQ(cell, ownCell(row, refiller_));
  }
}

TEST_F(QueueProvenanceTest, CellsCopiedWhileRecordingIsOffAreNotClaimed) {
  const std::vector<int> draws = drawsOfThreads(7, {1, 1});
  ASSERT_NE(draws[0], draws[1]);
  rt::RecordQueue::setRecording(false);
  {
    Pause pause(Step::ReadCurrent);
    std::thread parked([] {
      Pause::markThisThread();
      lumo::unsafePass(1);
    });
    ASSERT_TRUE(pause.waitParked());
    std::thread([] { lumo::unsafePass(1); }).join();
    pause.release();
    parked.join();
  }
  const int a = draws[0];
  const lumo::Record own = lumo::rowRecord(a);
  const rt::RowProvenance row = provenanceOf(GlobalQueue, a);
  ASSERT_EQ(lumo::rowStateAt(GlobalQueue, a), lumo::RowState::Overwritten);
  EXPECT_EQ(sources(row), std::vector<FieldSource>(3, FieldSource::Unknown));
  for (std::size_t c = 0; c < row.cells.size(); ++c) {
    const auto begin = static_cast<std::ptrdiff_t>(row.cells[c].offset);
    const auto end = begin + static_cast<std::ptrdiff_t>(row.cells[c].bytes);
    const bool changed =
        !std::equal(row.bytes.begin() + begin, row.bytes.begin() + end, own.begin() + begin);
    // A cell whose bytes did not change keeps a record that still holds.
    EXPECT_EQ(row.origins[c].recorded, !changed) << "cell " << c;
  }
}

TEST_F(QueueProvenanceTest, ReadingProvenanceBesideUnlockedWritersSeesOnlyCopiesThatRan) {
  constexpr int kPairs = 20000;
  std::atomic<std::uint32_t> first{0}, second{0};
  std::atomic<bool> go{false}, done{false};
  const auto writer = [&go](std::atomic<std::uint32_t>& number) {
    number = rt::threadNumber();
    while (!go) std::this_thread::yield();
    lumo::unsafePass(kPairs);
  };
  std::thread a(writer, std::ref(first));
  std::thread b(writer, std::ref(second));
  // The reader starts once both numbers are known to it, and the writers
  // once it has.
  while (first == 0 || second == 0) std::this_thread::yield();
  int badCells = 0;
  int recordedCells = 0;
  std::thread reader([&] {
    go = true;
    do {
      for (int row = 1; row <= lumo::kQueueRows; ++row) {
        for (const RowCellOrigin& cell : provenanceOf(GlobalQueue, row).origins) {
          if (!cell.recorded) continue;
          ++recordedCells;
          const std::uint32_t by = cell.writer.thread;
          const bool knownWriter = by == refiller_.thread || by == first || by == second;
          const bool pairsInRange =
              cell.writer.pair <= kPairs && cell.carried.copier.pair <= kPairs;
          const bool rowInRange = cell.carried.row >= 0 && cell.carried.row <= lumo::kQueueRows;
          if (!knownWriter || !pairsInRange || !rowInRange) ++badCells;
        }
      }
    } while (!done);
  });
  a.join();
  b.join();
  done = true;
  reader.join();
  EXPECT_EQ(badCells, 0);
  EXPECT_GT(recordedCells, 0);
}

// Writer A reads row 1 up to C1, B then copies C0 and C1 of row 2, and A
// finishes: row 1 gets C0 and C1 from row 2, C2 from itself. C1 and C2
// share a storage word; each field's part of it keeps its own origin.
TEST(StepRaceProvenanceTest, SteppedCopiesRecordEachFieldsPartOfASharedWord) {
  using lumo::StepRace;
  using Writer = lumo::ThreadLetter;
  StepRace race;
  const auto step = [&race](Writer writer, std::optional<int> row = std::nullopt) {
    if (row) race.choose(*row);
    ASSERT_EQ(race.step(writer), StepRace::Answer::Moved);
  };
  step(Writer::A, 1);                           // draw
  step(Writer::A);                              // C0
  step(Writer::A);                              // C1
  step(Writer::B, 2);                           // draw
  step(Writer::B);                              // C0
  step(Writer::B);                              // C1
  for (int i = 0; i < 5; ++i) step(Writer::A);  // C2, current, the three writes

  const Copier a{race.threadOf(Writer::A), 1};
  const Copier b{race.threadOf(Writer::B), 1};
  ASSERT_NE(a.thread, b.thread);
  const rt::RowProvenance row = provenanceOf(race.table(), 1);
  const std::vector<rt::FieldOrigin> fields = rt::fieldOrigins(row, lumo::kFieldStarts);
  ASSERT_EQ(fields.size(), 3u);
  const rt::FieldOrigin fromB{
      .source = FieldSource::OtherRow, .row = 2, .rows = {2}, .writers = {a}, .copiers = {b}};
  EXPECT_EQ(fields[0], fromB);
  EXPECT_EQ(fields[1], fromB);
  // C2 went back as it was, and keeps the fill's origin.
  const Copier filler{rt::threadNumber(), 0};
  EXPECT_EQ(
      fields[2],
      (rt::FieldOrigin{
          .source = FieldSource::Own, .rows = {1}, .writers = {filler}, .copiers = {filler}}));
  EXPECT_EQ(claimedBytes(row), row.bytes);
  // The shared word is two cells, split where C2 begins.
  const auto cut = std::find_if(row.cells.begin(), row.cells.end(),
                                [](const rt::CellSpan& s) { return s.offset == lumo::kC2Offset; });
  EXPECT_NE(cut, row.cells.end());
}

}  // namespace
