/*
 * Keeps per-row write-back totals across threads. Each RowWriteCounting puts its own array in
 * alive and points the thread-local pointer at it; when destroyed, it adds its counts into gone
 * and leaves alive. rowWrites adds gone to every live array under countsMutex.
 */
#include "shared_state/row_writes.h"

#include <mutex>
#include <vector>

#include "runtime/basics/contract.h"

namespace lumo {

namespace detail {
constinit thread_local RowWriteCounts* rowWriteCounts = nullptr;
}  // namespace detail

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;

// The counts of writers alive, and the totals of those gone, by row.
std::mutex countsMutex;
std::vector<const detail::RowWriteCounts*> alive;
std::array<std::uint64_t, kQueueRows + 1> gone{};

}  // namespace

RowWriteCounting::RowWriteCounting() {
  // A second counting on the same thread would overwrite the pointer and leave the first's counts
  // unreachable by countRowWrite.
  rt::expects(detail::rowWriteCounts == nullptr, "one row write counting a thread");
  std::lock_guard lock(countsMutex);
  alive.push_back(&counts_);
  detail::rowWriteCounts = &counts_;
}

RowWriteCounting::~RowWriteCounting() {
  rt::expects(detail::rowWriteCounts == &counts_, "a row write counting ends on its own thread");
  detail::rowWriteCounts = nullptr;
  std::lock_guard lock(countsMutex);
  // Adding to gone and erasing from alive under one lock means a concurrent rowWrites sees this
  // writer's counts exactly once.
  for (std::size_t row = 1; row < gone.size(); ++row) gone[row] += counts_[row].load(kRelaxed);
  std::erase(alive, &counts_);
}

std::uint64_t rowWrites(int row) {
  if (row < 1 || row > kQueueRows) return 0;
  const auto index = static_cast<std::size_t>(row);
  std::lock_guard lock(countsMutex);
  std::uint64_t total = gone[index];
  for (const detail::RowWriteCounts* counts : alive) total += (*counts)[index].load(kRelaxed);
  return total;
}

}  // namespace lumo
