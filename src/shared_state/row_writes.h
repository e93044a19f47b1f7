#pragma once
// How many times each row of GlobalQueue has been written back. Each writer
// counts in counters of its own, which no other writer touches, so a pair
// pays a load and a store in its own cache lines and never waits on
// another's; whoever asks adds every writer's counts up, those of writers
// gone included.

#include <array>
#include <atomic>
#include <cstdint>

#include "shared_state/queue_record.h"

namespace lumo {

namespace detail {
// By row, from 1; written by their writer only.
using RowWriteCounts = std::array<std::atomic<std::uint64_t>, kQueueRows + 1>;
extern constinit thread_local RowWriteCounts* rowWriteCounts;
}  // namespace detail

// Counts the calling thread's write-backs for as long as it lives; made on
// the writer's thread, at most one a thread.
class RowWriteCounting {
 public:
  RowWriteCounting();
  ~RowWriteCounting();  // its counts stay in the totals
  RowWriteCounting(const RowWriteCounting&) = delete;
  RowWriteCounting& operator=(const RowWriteCounting&) = delete;

 private:
  detail::RowWriteCounts counts_{};
};

// The calling thread has written row back (0: none). Counted only on a
// thread that counts.
inline void countRowWrite(int row) {
  detail::RowWriteCounts* counts = detail::rowWriteCounts;
  // row from 1 to kQueueRows, in one unsigned comparison.
  if (counts == nullptr || static_cast<unsigned>(row) - 1U >= unsigned{kQueueRows}) return;
  std::atomic<std::uint64_t>& count = (*counts)[static_cast<std::size_t>(row)];
  count.store(count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

// Row's write-backs by every counting writer, since the program started.
std::uint64_t rowWrites(int row);

}  // namespace lumo
