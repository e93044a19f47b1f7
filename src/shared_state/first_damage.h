#pragma once
// Each row's first damage since the last refill of GlobalQueue, kept as it
// happened. A row is damaged only when a writer that skips QueueLock races
// another writer, so while one runs beside another and some row has had no
// first damage yet, the queue records where bytes come from and every
// writer looks at the row it wrote back. The thread whose write-back first
// leaves a row damaged keeps the row's bytes and provenance of that moment,
// frozen: later damage never changes them. It also records the find in its
// capture, with the other thread whose copy it carried, which a trace draws
// as an instant and an arrow. Locked writers alone, a lone unlocked one,
// and a run whose every row is found pay nothing.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

#include "runtime/queue/provenance.h"

namespace lumo {

struct FirstDamage {
  std::uint32_t refill = 0;  // which refill it follows, from 1
  std::chrono::milliseconds sinceRefill{0};
  // The row's bytes and where each cell came from, right after the
  // write-back that damaged it.
  rt::RowProvenance provenance;
  // The row's write-backs by every writer, that one included (row_writes.h).
  std::uint64_t writes = 0;
};

// A writer of GlobalQueue, for as long as it lives; whether it takes
// QueueLock around its pairs.
class QueueWriting {
 public:
  explicit QueueWriting(bool locked);
  ~QueueWriting();
  QueueWriting(const QueueWriting&) = delete;
  QueueWriting& operator=(const QueueWriting&) = delete;

 private:
  const bool locked_;
};

// Every row may be damaged a first time again: after each refill, which
// the first damages found next name by its number, from 1.
void forgetFirstDamages();
namespace detail {
// Whether rows are watched now: an unlocked writer runs beside another
// writer and some row is left to find.
extern std::atomic<bool> watching;
void checkWatchedRow(int row);
}  // namespace detail

// Whether rows are watched now.
inline bool firstDamagesWatched() {
  return detail::watching.load(std::memory_order_relaxed);
}
// The calling thread has just written row back (0: it wrote none). A
// writer calls it after every pair, so that a pass under way when a second
// writer starts misses none; while rows are not watched it is one load.
inline void checkFirstDamage(int row) {
  if (firstDamagesWatched()) detail::checkWatchedRow(row);
}
// Row's first damage since the last refill; nothing when it has had none.
std::optional<FirstDamage> firstDamageOf(int row);
// How many times row was written back after its first damage.
std::uint64_t rewritesSince(int row, const FirstDamage& first);

}  // namespace lumo
