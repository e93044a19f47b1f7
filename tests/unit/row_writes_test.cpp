// Each row's write-backs, counted by every writer in counters of its own:
// whoever asks gets the sum of the writers alive and of those gone, and a
// thread that does not count adds nothing.

#include "shared_state/row_writes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <latch>
#include <thread>
#include <vector>

#include "shared_state/queue_writes.h"

namespace {

using RowCounts = std::array<std::uint64_t, lumo::kQueueRows + 1>;

RowCounts allRowWrites() {
  RowCounts counts{};
  for (int row = 1; row <= lumo::kQueueRows; ++row)
    counts[static_cast<std::size_t>(row)] = lumo::rowWrites(row);
  return counts;
}

TEST(RowWrites, CountingWritersAddUpAliveAndGoneAndOthersAddNothing) {
  constexpr int kPairs = 20000;
  constexpr int kCountingWriters = 2;
  lumo::refillGlobalQueue();
  const RowCounts before = allRowWrites();

  // Each writer's own tally of the rows it wrote back, to hold the counts against.
  std::array<RowCounts, kCountingWriters> written{};
  std::latch counted(kCountingWriters + 1), checked(1);
  std::vector<std::thread> threads;
  for (RowCounts& mine : written)
    threads.emplace_back([&mine, &counted, &checked] {
      const lumo::RowWriteCounting counting;
      for (int i = 0; i < kPairs; ++i) ++mine[static_cast<std::size_t>(lumo::rewriteRandomRow())];
      counted.count_down();
      checked.wait();  // alive until the totals were read
    });
  threads.emplace_back([&counted] {
    for (int i = 0; i < kPairs; ++i) lumo::rewriteRandomRow();
    counted.count_down();
  });
  const auto expected = [&](std::size_t row) {
    std::uint64_t sum = before[row];
    for (const RowCounts& mine : written) sum += mine[row];
    return sum;
  };

  counted.wait();
  const RowCounts whileAlive = allRowWrites();
  checked.count_down();
  for (std::thread& thread : threads) thread.join();
  const RowCounts afterwards = allRowWrites();
  for (std::size_t row = 1; row < before.size(); ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_EQ(whileAlive[row], expected(row));
    EXPECT_EQ(afterwards[row], expected(row));
  }
  EXPECT_EQ(written[0][0] + written[1][0], 0u) << "every pair wrote a row back";
}

}  // namespace
